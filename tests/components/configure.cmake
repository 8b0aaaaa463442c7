# Configures the project limited to a few components in a scratch build
# directory, with what those components must not need hidden: the listed
# pkg-config modules are left out of a private module folder that stands in
# for the system's, and the listed CMake packages are disabled. Checks that
# the configure succeeds and resolves the components it was given to the
# expected set, or, when EXPECT_ERROR is set, that it fails saying so.
#
# Variables: SOURCE_DIR, WORK_DIR (scratch, wiped), COMPONENTS, EXPECT (the
# resolved components, ;-separated as a list, given with , in place of ;),
# EXPECT_ERROR (a regular expression), HIDE_MODULES and HIDE_PACKAGES (,-lists),
# PKG_CONFIG, GENERATOR.
cmake_minimum_required(VERSION 3.18)

string(REPLACE "," ";" hide_modules "${HIDE_MODULES}")
string(REPLACE "," ";" hide_packages "${HIDE_PACKAGES}")
string(REPLACE "," ";" components "${COMPONENTS}")
string(REPLACE "," ";" expect "${EXPECT}")

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR}/pkgconfig)

# Every module pkg-config finds on this machine, but the hidden ones, linked
# into one folder that replaces its search path.
execute_process(COMMAND ${PKG_CONFIG} --variable pc_path pkg-config
    OUTPUT_VARIABLE search OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "pkg-config gave no search path")
endif()
string(REPLACE ":" ";" search "${search}")
foreach(folder IN LISTS search)
    file(GLOB modules ${folder}/*.pc)
    foreach(module IN LISTS modules)
        get_filename_component(name ${module} NAME_WLE)
        if(NOT name IN_LIST hide_modules AND NOT EXISTS ${WORK_DIR}/pkgconfig/${name}.pc)
            file(CREATE_LINK ${module} ${WORK_DIR}/pkgconfig/${name}.pc SYMBOLIC)
        endif()
    endforeach()
endforeach()
foreach(name IN LISTS hide_modules)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_LIBDIR=${WORK_DIR}/pkgconfig
        ${PKG_CONFIG} --exists ${name} RESULT_VARIABLE status)
    if(status EQUAL 0)
        message(FATAL_ERROR "the module ${name} is still visible to pkg-config")
    endif()
endforeach()

set(disabled)
foreach(package IN LISTS hide_packages)
    list(APPEND disabled -DCMAKE_DISABLE_FIND_PACKAGE_${package}=ON)
endforeach()

execute_process(COMMAND ${CMAKE_COMMAND} -E env PKG_CONFIG_LIBDIR=${WORK_DIR}/pkgconfig
        PKG_CONFIG_PATH=
        ${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build -G ${GENERATOR}
        "-DQUIMBARA_COMPONENTS=${components}" ${disabled}
    RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)

if(DEFINED EXPECT_ERROR)
    if(status EQUAL 0)
        message(FATAL_ERROR "configuring with components '${components}' succeeded:\n${out}")
    endif()
    if(NOT err MATCHES "${EXPECT_ERROR}")
        message(FATAL_ERROR "configuring with '${components}' failed without saying "
            "'${EXPECT_ERROR}':\n${err}")
    endif()
    message(STATUS "components '${components}' refused as expected")
    return()
endif()

if(NOT status EQUAL 0)
    message(FATAL_ERROR "configuring with components '${components}' (hidden: ${HIDE_MODULES} "
        "${HIDE_PACKAGES}) failed:\n${out}\n${err}")
endif()
string(REGEX MATCH "Quimbara components: ([^\n]*)" line "${out}")
if(NOT CMAKE_MATCH_1 STREQUAL "${expect}")
    message(FATAL_ERROR "components '${components}' resolved to '${CMAKE_MATCH_1}', "
        "not '${expect}'")
endif()
# A plain configure builds no tests: the build has no test list.
if(EXISTS ${WORK_DIR}/build/CTestTestfile.cmake)
    message(FATAL_ERROR "a configure without QUIMBARA_DEVELOPMENT registered tests")
endif()
# A plain configure compiles the libraries optimised and without debug
# information: the maps library's compile flags (Makefiles or Ninja) say so.
set(flags_file ${WORK_DIR}/build/CMakeFiles/quimbara_maps.dir/flags.make)
if(NOT EXISTS ${flags_file})
    set(flags_file ${WORK_DIR}/build/build.ninja)
endif()
file(STRINGS ${flags_file} flag_lines REGEX "FLAGS = ")
string(REGEX MATCHALL "(^| )-(g[0-9]*|O[0-9s]?)( |;|$)" optimisation "${flag_lines}")
string(REPLACE " " "" optimisation "${optimisation}")
if(NOT optimisation MATCHES "-O[23]" OR optimisation MATCHES "-g")
    message(FATAL_ERROR "a plain configure compiles with '${optimisation}', not optimised "
        "without debug information")
endif()
message(STATUS "components '${components}' configure as ${expect}, compiled with ${optimisation}")

# Installs the built base into a fresh prefix, then builds the consumer
# project against it twice (through find_package and through pkg-config),
# runs both from the tests directory and checks what they print, and that
# both name the prefix's data folder, which holds the glyph sheet. On the
# way, compiles every installed header on its own, as <quimbara/...> with
# only the prefix's include/ folder of Quimbara's (its headers reach one
# another from there), and by its name alone with the installed flags.
# With PACKAGE_CONFIG (a build's CPackConfig.cmake), the prefix is instead
# the /usr of the build's Debian package, unpacked with `dpkg -x`.
#
# Variables: BUILD_DIR (the Quimbara build), CONFIG, WORK_DIR (scratch, wiped),
# CONSUMER_DIR (this directory), DATA_DIR (holds data/img/), CXX, CXXFLAGS,
# GENERATOR, PKG_CONFIG, PACKAGE_CONFIG and CPACK (optional: cpack itself).
cmake_minimum_required(VERSION 3.18)

function(run what)
    execute_process(COMMAND ${ARGN}
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${what} failed (${status}):\n${out}\n${err}")
    endif()
endfunction()

# Every line of expected.txt, a regular expression, must match a whole line
# of the output, in order; other lines may come between.
function(check_output what output)
    file(STRINGS ${CONSUMER_DIR}/expected.txt expected)
    string(REPLACE ";" "\\;" output "${output}")
    string(REPLACE "\n" ";" lines "${output}")
    set(pending ${expected})
    foreach(line IN LISTS lines)
        list(LENGTH pending left)
        if(left EQUAL 0)
            break()
        endif()
        list(GET pending 0 want)
        if(line MATCHES "^${want}$")
            list(REMOVE_AT pending 0)
        endif()
    endforeach()
    if(pending)
        list(GET pending 0 want)
        message(FATAL_ERROR "${what}: no line matching '${want}' in its output:\n${output}")
    endif()
endfunction()

# The program's "data dir" line must name the prefix's data folder, however
# the path is spelt (pkg-config's starts from the .pc file's own folder).
function(check_data_dir what output)
    string(REGEX MATCH "data dir ([^\n]*)" line "${output}")
    file(REAL_PATH "${CMAKE_MATCH_1}" named)
    file(REAL_PATH "${prefix}/share/quimbara" wanted)
    if(NOT named STREQUAL wanted OR NOT EXISTS "${named}/img/font8x8.png")
        message(FATAL_ERROR "${what}: data dir '${CMAKE_MATCH_1}' is not ${wanted} with "
            "img/font8x8.png in it")
    endif()
endfunction()

function(run_consumer what program)
    set(ENV{LD_PRELOAD} "${program_preload}")
    execute_process(COMMAND ${program} WORKING_DIRECTORY ${DATA_DIR}
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    unset(ENV{LD_PRELOAD})
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${what} exited with ${status}:\n${out}\n${err}")
    endif()
    check_output(${what} "${out}")
    check_data_dir(${what} "${out}")
    message(STATUS "${what}: output as expected")
endfunction()

# A preload (the sanitizer run keeps Mesa's driver mapped that way) is meant
# for the programs under test; the install and build tools run without it.
set(program_preload "$ENV{LD_PRELOAD}")
unset(ENV{LD_PRELOAD})

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

if(PACKAGE_CONFIG)
    # The package's files land under <root>/usr: that is the prefix.
    run("cpack" ${CPACK} --config ${PACKAGE_CONFIG} -C ${CONFIG} -B ${WORK_DIR}/package)
    file(GLOB debs ${WORK_DIR}/package/*.deb)
    list(LENGTH debs count)
    if(NOT count EQUAL 1)
        message(FATAL_ERROR "cpack made ${count} .deb files, not one: ${debs}")
    endif()
    find_program(DPKG dpkg REQUIRED)
    run("dpkg -x" ${DPKG} -x ${debs} ${WORK_DIR}/root)
    set(prefix ${WORK_DIR}/root/usr)
else()
    run("install" ${CMAKE_COMMAND} --install ${BUILD_DIR} --config ${CONFIG} --prefix ${prefix})
endif()

# find_package: only the fresh prefix may answer, never the build tree or a
# copy installed elsewhere on the machine.
set(build ${WORK_DIR}/cmake-build)
run("configure consumer" ${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${build} -G ${GENERATOR}
    -DCMAKE_BUILD_TYPE=${CONFIG}
    -DCMAKE_CXX_COMPILER=${CXX}
    -DCMAKE_CXX_FLAGS=${CXXFLAGS}
    -DCMAKE_PREFIX_PATH=${prefix}
    -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
    -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF)
file(STRINGS ${build}/CMakeCache.txt found_dir REGEX "^Quimbara_DIR:")
string(REGEX REPLACE "^[^=]*=" "" found_dir "${found_dir}")
cmake_path(IS_PREFIX prefix "${found_dir}" NORMALIZE in_prefix)
if(NOT in_prefix)
    message(FATAL_ERROR "find_package(Quimbara) used ${found_dir}, not the prefix ${prefix}")
endif()
run("build consumer" ${CMAKE_COMMAND} --build ${build})
run_consumer("find_package consumer" ${build}/quimbara_consumer)

# pkg-config: compiler and linker flags from quimbara.pc alone.
file(GLOB_RECURSE pc_files ${prefix}/quimbara.pc)
if(NOT pc_files)
    message(FATAL_ERROR "no quimbara.pc under ${prefix}")
endif()
list(GET pc_files 0 pc_file)
get_filename_component(pc_dir ${pc_file} DIRECTORY)
set(ENV{PKG_CONFIG_PATH} "${pc_dir}")
function(pkg_config_flags out option)
    execute_process(COMMAND ${PKG_CONFIG} ${option} quimbara
        RESULT_VARIABLE status OUTPUT_VARIABLE flags ERROR_VARIABLE err
        OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "pkg-config ${option} quimbara failed:\n${err}")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    set(${out} ${flags} PARENT_SCOPE)
endfunction()
# Every component's headers, those of the backends included by name too.
execute_process(COMMAND ${PKG_CONFIG} --cflags quimbara quimbara-gl3 quimbara-sdl2
    RESULT_VARIABLE status OUTPUT_VARIABLE header_cflags OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "pkg-config --cflags of the components failed")
endif()
separate_arguments(header_cflags UNIX_COMMAND "${header_cflags}")

# The same flags but for the folders below the prefix's include/quimbara/:
# what a game has when it names Quimbara's headers only as <quimbara/...>.
function(only_prefix_include out)
    set(kept)
    foreach(flag IN LISTS ARGN)
        string(REGEX REPLACE "^-I" "" folder "${flag}")
        if(NOT flag STREQUAL folder)
            file(REAL_PATH "${folder}" folder)
            file(REAL_PATH "${prefix}/include/quimbara" quimbara_folder)
            cmake_path(IS_PREFIX quimbara_folder "${folder}" NORMALIZE below)
            if(below)
                continue()
            endif()
        endif()
        list(APPEND kept "${flag}")
    endforeach()
    set(${out} ${kept} PARENT_SCOPE)
endfunction()
only_prefix_include(top_cflags ${header_cflags})
pkg_config_flags(pc_cflags --cflags)
only_prefix_include(pc_cflags ${pc_cflags})
pkg_config_flags(pc_libs --libs)
pkg_config_flags(pc_data_dir --variable=datadir)
separate_arguments(extra_flags UNIX_COMMAND "${CXXFLAGS}")

# Every installed header compiles on its own with only the installed flags:
# none leans on a header that stayed behind in the source tree.
file(GLOB_RECURSE headers RELATIVE ${prefix}/include/quimbara ${prefix}/include/quimbara/*.h)
if(NOT headers)
    message(FATAL_ERROR "no header installed under ${prefix}/include/quimbara")
endif()
foreach(header IN LISTS headers)
    get_filename_component(name ${header} NAME)
    foreach(form IN ITEMS "${name}" "quimbara/${header}")
        set(flags ${header_cflags})
        if(form MATCHES "^quimbara/")
            set(flags ${top_cflags})
        endif()
        string(MAKE_C_IDENTIFIER "${form}" unit)
        set(unit ${WORK_DIR}/headers/${unit}.cpp)
        file(WRITE ${unit} "#include <${form}>\n")
        run("header <${form}> on its own" ${CXX} -std=c++17 ${extra_flags} -fsyntax-only
            ${unit} ${flags})
    endforeach()
endforeach()

set(pc_program ${WORK_DIR}/pkg-config-consumer)
run("pkg-config build" ${CXX} -std=c++17 ${extra_flags} ${pc_cflags}
    "-DQUIMBARA_DATA_DIR=\"${pc_data_dir}\"" ${CONSUMER_DIR}/main.cpp -o ${pc_program} ${pc_libs})
run_consumer("pkg-config consumer" ${pc_program})

# The components: a project that asks for each (tests/consumer-components/),
# built through find_package, and the same programs built from the
# components' pkg-config files; each draws (or reads) a fixture map and says
# what it found.
set(map ${DATA_DIR}/data/render/editor/layers.tmx)
set(component_lines_maps "maps layers [0-9]+ tilesets 1" "maps image 128x64")
set(component_lines_sdl2 "sdl2 layers [0-9]+" "sdl2 pixel alpha 255" "sdl2 refused 1, layers [0-9]+"
    "sdl2 world maps loaded 1, sdl2 pixel alpha 255")
set(component_lines_gl3 "gl3 layers [0-9]+" "gl3 pixel alpha 255")

function(run_component what program component)
    set(ENV{LD_PRELOAD} "${program_preload}")
    execute_process(COMMAND ${program} ${map} WORKING_DIRECTORY ${WORK_DIR}
        RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
    unset(ENV{LD_PRELOAD})
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${what} exited with ${status}:\n${out}\n${err}")
    endif()
    foreach(want IN LISTS component_lines_${component})
        if(NOT out MATCHES "(^|\n)${want}\n")
            message(FATAL_ERROR "${what}: no line matching '${want}' in its output:\n${out}")
        endif()
    endforeach()
    message(STATUS "${what}: output as expected")
endfunction()

# An SDL2 program built on Quimbara::maps and Quimbara::sdl2 needs neither
# SDL 1.2 nor libGL: not among its own needed libraries, nor among those
# the loader would bring.
find_program(READELF readelf REQUIRED)
function(check_sdl2_needs what program)
    execute_process(COMMAND ${READELF} -d ${program} OUTPUT_VARIABLE dynamic RESULT_VARIABLE s1)
    execute_process(COMMAND ldd ${program} OUTPUT_VARIABLE loaded RESULT_VARIABLE s2)
    if(NOT s1 EQUAL 0 OR NOT s2 EQUAL 0)
        message(FATAL_ERROR "${what}: readelf or ldd failed")
    endif()
    if(NOT dynamic MATCHES "NEEDED[^\n]*libSDL2-2\\.0\\.so")
        message(FATAL_ERROR "${what} does not need SDL2:\n${dynamic}")
    endif()
    foreach(forbidden IN ITEMS "libSDL-1\\.2" "libSDL_image" "libGL\\.so" "libOpenGL\\.so"
            "libGLX")
        if(dynamic MATCHES "NEEDED[^\n]*${forbidden}" OR loaded MATCHES "${forbidden}")
            message(FATAL_ERROR "${what} needs ${forbidden}:\n${dynamic}\n${loaded}")
        endif()
    endforeach()
    message(STATUS "${what}: no SDL 1.2, no libGL")
endfunction()

set(components_build ${WORK_DIR}/components-build)
run("configure component consumers" ${CMAKE_COMMAND} -S ${CONSUMER_DIR}/../consumer-components
    -B ${components_build} -G ${GENERATOR}
    -DCMAKE_BUILD_TYPE=${CONFIG}
    -DCMAKE_CXX_COMPILER=${CXX}
    -DCMAKE_CXX_FLAGS=${CXXFLAGS}
    -DCMAKE_PREFIX_PATH=${prefix}
    -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF
    -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF)
run("build component consumers" ${CMAKE_COMMAND} --build ${components_build})
foreach(component IN ITEMS maps sdl2 gl3)
    run_component("find_package ${component} consumer" ${components_build}/${component}_consumer
        ${component})
endforeach()
check_sdl2_needs("find_package sdl2 consumer" ${components_build}/sdl2_consumer)

set(pc_modules_maps quimbara-maps)
set(pc_modules_sdl2 quimbara-sdl2)
set(pc_modules_gl3 quimbara-gl3 egl)
foreach(component IN ITEMS maps sdl2 gl3)
    execute_process(COMMAND ${PKG_CONFIG} --cflags --libs ${pc_modules_${component}}
        RESULT_VARIABLE status OUTPUT_VARIABLE flags ERROR_VARIABLE err
        OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "pkg-config ${pc_modules_${component}} failed:\n${err}")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    only_prefix_include(flags ${flags})
    set(program ${WORK_DIR}/pkg-config-${component}-consumer)
    run("pkg-config ${component} build" ${CXX} -std=c++17 ${extra_flags}
        ${CONSUMER_DIR}/../consumer-components/${component}.cpp -o ${program} ${flags})
    run_component("pkg-config ${component} consumer" ${program} ${component})
endforeach()
check_sdl2_needs("pkg-config sdl2 consumer" ${WORK_DIR}/pkg-config-sdl2-consumer)

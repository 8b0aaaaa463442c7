# Installation of the game base for other projects: the libraries of its
# components, their public headers, the data a game may reuse, a CMake
# package and a pkg-config file per component. Everything is relative to the
# install prefix, so `cmake --install <build> --prefix <dir>` may pick any
# directory.
#
#   find_package(Quimbara CONFIG COMPONENTS maps sdl2)   # or base, gl3
#
# gives Quimbara::<component> for each one asked for (and Quimbara::maps,
# which every other one links); without components it gives Quimbara::base,
# as it always has. QUIMBARA_DATA_DIR names the installed data folder, as
# does the `datadir` variable of every .pc file (quimbara.pc is the base's,
# quimbara-maps.pc, quimbara-gl3.pc and quimbara-sdl2.pc the others').
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(QUIMBARA_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Quimbara)
set(QUIMBARA_DATA_DIR ${CMAKE_INSTALL_DATADIR}/quimbara)
# The libraries of the components built (tools is programs only).
set(QUIMBARA_LIBRARY_COMPONENTS ${QUIMBARA_BUILD_COMPONENTS})
list(REMOVE_ITEM QUIMBARA_LIBRARY_COMPONENTS tools)

# A sanitized static library needs the sanitizer runtime in every program that
# links it; saying so on the targets keeps consumers of such a build linkable.
if(QUIMBARA_SANITIZE)
    set(QUIMBARA_PC_SANITIZE_LIBS " -fsanitize=address,undefined")
else()
    set(QUIMBARA_PC_SANITIZE_LIBS "")
endif()

# Each component is exported on its own, so that a consumer asking for the
# SDL2 sink needs neither SDL 1.2 nor OpenGL to find the package.
foreach(component IN LISTS QUIMBARA_LIBRARY_COMPONENTS)
    string(SUBSTRING ${component} 0 1 first)
    string(TOUPPER ${first} first)
    string(SUBSTRING ${component} 1 -1 rest)
    set_target_properties(quimbara_${component} PROPERTIES EXPORT_NAME ${component})
    if(QUIMBARA_SANITIZE)
        target_link_options(quimbara_${component} INTERFACE -fsanitize=address,undefined)
    endif()
    install(TARGETS quimbara_${component} EXPORT Quimbara${first}${rest}Targets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(EXPORT Quimbara${first}${rest}Targets
        NAMESPACE Quimbara::
        FILE Quimbara${first}${rest}Targets.cmake
        DESTINATION ${QUIMBARA_CMAKE_DIR})
endforeach()

# Headers keep their layout under include/quimbara/, which is what the
# targets' install-side include directories name; the backends' headers
# (include/gl3/, include/sdl2/) land in quimbara/gl3/ and quimbara/sdl2/.
# Each component installs its own: a backend its folder (gl3/, sdl2/), the
# base its classes at the top of include/ (but for the camera and the log,
# which are the maps') and TMXLoader and TMXRenderer in maploader/, the maps
# everything else, so a folder added to include/ is installed with them.
set(QUIMBARA_HEADERS ${CMAKE_CURRENT_SOURCE_DIR}/include)
set(QUIMBARA_HEADERS_TO ${CMAKE_INSTALL_INCLUDEDIR}/quimbara)
file(GLOB base_headers RELATIVE ${QUIMBARA_HEADERS} ${QUIMBARA_HEADERS}/*.h)
list(REMOVE_ITEM base_headers Camera2D.h Log.h)
list(APPEND base_headers maploader/TMXLoader.h maploader/TMXRenderer.h)
set(maps_exclusions)
foreach(header IN LISTS base_headers)
    string(REPLACE "." "\\." header_pattern "${header}")
    list(APPEND maps_exclusions REGEX "/include/${header_pattern}$" EXCLUDE)
    if(QUIMBARA_WITH_base)
        get_filename_component(folder "${header}" DIRECTORY)
        install(FILES ${QUIMBARA_HEADERS}/${header} DESTINATION ${QUIMBARA_HEADERS_TO}/${folder})
    endif()
endforeach()
install(DIRECTORY ${QUIMBARA_HEADERS}/ DESTINATION ${QUIMBARA_HEADERS_TO}
    FILES_MATCHING PATTERN "*.h"
    PATTERN gl3 EXCLUDE PATTERN sdl2 EXCLUDE ${maps_exclusions})
foreach(backend IN ITEMS gl3 sdl2)
    if(QUIMBARA_WITH_${backend})
        install(DIRECTORY ${QUIMBARA_HEADERS}/${backend} DESTINATION ${QUIMBARA_HEADERS_TO}
            FILES_MATCHING PATTERN "*.h")
    endif()
endforeach()

# Data a game may use as it is, in the layout of bin/data/: the glyph sheet
# of the README's CFont example and the dog of its CSprite example (a
# stand-in sprite until a game has its own).
install(FILES
    ${CMAKE_CURRENT_SOURCE_DIR}/bin/data/img/font8x8.png
    ${CMAKE_CURRENT_SOURCE_DIR}/bin/data/img/char9.png
    DESTINATION ${QUIMBARA_DATA_DIR}/img)

set(QUIMBARA_CONFIG_MODULES "")
foreach(component IN LISTS QUIMBARA_LIBRARY_COMPONENTS)
    set(modules ${QUIMBARA_MODULES_${component}})
    list(TRANSFORM modules PREPEND "\"")
    list(TRANSFORM modules APPEND "\"")
    list(JOIN modules " " modules)
    string(APPEND QUIMBARA_CONFIG_MODULES "set(_quimbara_modules_${component} ${modules})\n")
    string(APPEND QUIMBARA_CONFIG_MODULES
        "set(_quimbara_needs_${component} ${QUIMBARA_NEEDS_${component}})\n")
endforeach()
configure_package_config_file(
    ${CMAKE_CURRENT_LIST_DIR}/QuimbaraConfig.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/QuimbaraConfig.cmake
    INSTALL_DESTINATION ${QUIMBARA_CMAKE_DIR}
    PATH_VARS QUIMBARA_DATA_DIR)
write_basic_package_version_file(
    ${CMAKE_CURRENT_BINARY_DIR}/QuimbaraConfigVersion.cmake
    VERSION ${PROJECT_VERSION}
    COMPATIBILITY SameMajorVersion)
install(FILES
    ${CMAKE_CURRENT_BINARY_DIR}/QuimbaraConfig.cmake
    ${CMAKE_CURRENT_BINARY_DIR}/QuimbaraConfigVersion.cmake
    DESTINATION ${QUIMBARA_CMAKE_DIR})

# pkg-config: each file finds its prefix from its own location. What a
# library links privately is only needed on the link line while it is
# static.
set(QUIMBARA_PC_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(IS_ABSOLUTE "${QUIMBARA_PC_DIR}")
    set(QUIMBARA_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
    file(RELATIVE_PATH QUIMBARA_PC_UP "/root/${QUIMBARA_PC_DIR}" "/root")
    string(REGEX REPLACE "/$" "" QUIMBARA_PC_UP "${QUIMBARA_PC_UP}")
    set(QUIMBARA_PC_PREFIX "\${pcfiledir}/${QUIMBARA_PC_UP}")
endif()

# quimbara_pc(FILE NAME DESCRIPTION LIBRARY REQUIRES PRIVATE_REQUIRES)
function(quimbara_pc file name description library requires private_requires)
    get_target_property(type ${library} TYPE)
    if(type STREQUAL "STATIC_LIBRARY")
        set(QUIMBARA_PC_REQUIRES "${requires} ${private_requires}")
        set(QUIMBARA_PC_REQUIRES_PRIVATE "")
    else()
        set(QUIMBARA_PC_REQUIRES "${requires}")
        set(QUIMBARA_PC_REQUIRES_PRIVATE "${private_requires}")
    endif()
    string(STRIP "${QUIMBARA_PC_REQUIRES}" QUIMBARA_PC_REQUIRES)
    set(QUIMBARA_PC_NAME "${name}")
    set(QUIMBARA_PC_DESCRIPTION "${description}")
    set(QUIMBARA_PC_LIBRARY ${library})
    # A backend's headers, and the text library's, are also found by their
    # names alone.
    set(QUIMBARA_PC_EXTRA_CFLAGS "")
    if(library MATCHES "^quimbara_(gl3|sdl2)$")
        set(QUIMBARA_PC_EXTRA_CFLAGS " -I\${includedir}/quimbara/${CMAKE_MATCH_1}")
    endif()
    if(library STREQUAL "quimbara_text")
        set(QUIMBARA_PC_EXTRA_CFLAGS
            " -I\${includedir}/quimbara/text -I\${includedir}/quimbara/maptext")
    endif()
    configure_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/quimbara.pc.in
        ${CMAKE_CURRENT_BINARY_DIR}/${file}.pc @ONLY)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${file}.pc DESTINATION ${QUIMBARA_PC_DIR})
endfunction()

# Each library's .pc file requires the components it builds on and the
# modules cmake/lists/components.cmake lists for it.
set(QUIMBARA_PC_DESCRIPTION_maps
    "Tile maps of the TMX editor read, measured and painted as quads, with no OpenGL and no SDL")
set(QUIMBARA_PC_DESCRIPTION_base
    "2D game base: images, frame sheets, sprites, bitmap fonts and tile maps drawn with OpenGL")
set(QUIMBARA_PC_DESCRIPTION_gl3
    "Tile maps drawn with OpenGL 3.3 core or OpenGL ES 2 (one shader pair, vertex buffers)")
set(QUIMBARA_PC_DESCRIPTION_sdl2 "Tile maps drawn with SDL2's renderer")
set(QUIMBARA_PC_DESCRIPTION_text
    "TrueType text: fonts found by fontconfig, shaped by HarfBuzz, baked by FreeType into an atlas")
# What a library links beyond the table's modules, as pkg-config names it:
# the base's headers include OpenGL's, gl3 calls glvnd's libOpenGL.
set(QUIMBARA_PC_PUBLIC_base gl)
set(QUIMBARA_PC_PRIVATE_gl3 opengl)

foreach(component IN LISTS QUIMBARA_LIBRARY_COMPONENTS)
    list(TRANSFORM QUIMBARA_NEEDS_${component} PREPEND quimbara- OUTPUT_VARIABLE requires)
    quimbara_component_modules(public ${component} PUBLIC NAMES)
    quimbara_component_modules(private ${component} PRIVATE NAMES)
    list(APPEND requires ${public} ${QUIMBARA_PC_PUBLIC_${component}})
    list(APPEND private ${QUIMBARA_PC_PRIVATE_${component}})
    list(JOIN requires " " requires)
    list(JOIN private " " private)
    set(description "${QUIMBARA_PC_DESCRIPTION_${component}}")
    quimbara_pc(quimbara-${component} "Quimbara ${component}" "${description}"
        quimbara_${component} "${requires}" "${private}")
    # quimbara.pc is the base's under the name it has always had.
    if(component STREQUAL "base")
        quimbara_pc(quimbara "Quimbara" "${description}" quimbara_base "${requires}" "${private}")
    endif()
endforeach()

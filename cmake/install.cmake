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
set(QUIMBARA_COMPONENTS maps base gl3 sdl2)

# A sanitized static library needs the sanitizer runtime in every program that
# links it; saying so on the targets keeps consumers of such a build linkable.
if(QUIMBARA_SANITIZE)
    set(QUIMBARA_PC_SANITIZE_LIBS " -fsanitize=address,undefined")
else()
    set(QUIMBARA_PC_SANITIZE_LIBS "")
endif()

# Each component is exported on its own, so that a consumer asking for the
# SDL2 sink needs neither SDL 1.2 nor OpenGL to find the package.
foreach(component IN LISTS QUIMBARA_COMPONENTS)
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
install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/include/
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/quimbara
    FILES_MATCHING PATTERN "*.h")

# Data a game may use as it is, in the layout of bin/data/: the glyph sheet
# of the README's CFont example and the dog of its CSprite example (a
# stand-in sprite until a game has its own).
install(FILES
    ${CMAKE_CURRENT_SOURCE_DIR}/bin/data/img/font8x8.png
    ${CMAKE_CURRENT_SOURCE_DIR}/bin/data/img/char9.png
    DESTINATION ${QUIMBARA_DATA_DIR}/img)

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
    # A backend's headers are also found by their names alone.
    set(QUIMBARA_PC_EXTRA_CFLAGS "")
    if(library MATCHES "^quimbara_(gl3|sdl2)$")
        set(QUIMBARA_PC_EXTRA_CFLAGS " -I\${includedir}/quimbara/${CMAKE_MATCH_1}")
    endif()
    configure_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/quimbara.pc.in
        ${CMAKE_CURRENT_BINARY_DIR}/${file}.pc @ONLY)
    install(FILES ${CMAKE_CURRENT_BINARY_DIR}/${file}.pc DESTINATION ${QUIMBARA_PC_DIR})
endfunction()

quimbara_pc(quimbara-maps "Quimbara maps"
    "Tile maps of the TMX editor read, measured and painted as quads, with no OpenGL and no SDL"
    quimbara_maps "tinyxml" "zlib libzstd simdjson re2")
set(QUIMBARA_BASE_DESCRIPTION
    "2D game base: images, frame sheets, sprites, bitmap fonts and tile maps drawn with OpenGL")
quimbara_pc(quimbara "Quimbara" "${QUIMBARA_BASE_DESCRIPTION}" quimbara_base
    "quimbara-maps sdl SDL_image tinyxml gl" "")
quimbara_pc(quimbara-base "Quimbara base" "${QUIMBARA_BASE_DESCRIPTION}" quimbara_base
    "quimbara-maps sdl SDL_image tinyxml gl" "")
quimbara_pc(quimbara-gl3 "Quimbara gl3"
    "Tile maps drawn with OpenGL 3.3 core or OpenGL ES 2 (one shader pair, vertex buffers)"
    quimbara_gl3 "quimbara-maps" "opengl")
quimbara_pc(quimbara-sdl2 "Quimbara sdl2" "Tile maps drawn with SDL2's renderer"
    quimbara_sdl2 "quimbara-maps sdl2" "")

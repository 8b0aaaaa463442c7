# The components a build may be limited to (-DQUIMBARA_COMPONENTS="maps;sdl2")
# and what each needs, listed once: the build (CMakeLists.txt) finds only the
# modules of the components it makes, the installed package
# (QuimbaraConfig.cmake, the .pc files) asks its consumer for the same ones,
# and the Debian package depends on the same development packages.
#
#   QUIMBARA_NEEDS_<c>    the components <c> builds on
#   QUIMBARA_MODULES_<c>  the pkg-config modules its library links, each as
#                         NAME:module (PkgConfig::NAME), public ones first
#   QUIMBARA_PUBLIC_<c>   how many of those its headers expose (the rest are
#                         private, needed on a link line only while static)
#   QUIMBARA_DEBIAN_<c>   the Debian packages that provide them
#
# A library needing one more module adds it to its two lists here.
set(QUIMBARA_ALL_COMPONENTS maps text base gl3 sdl2 tools)

# Quimbara::maps: the model, readers, geometry and painter; no OpenGL, no SDL.
# simdjson parses the editor's JSON maps (source/maps/readers/TMXJsonReading.cpp);
# RE2 matches a world's patterns in time linear in the file name whatever the
# pattern (source/maps/worlds/TMXWorld.cpp).
set(QUIMBARA_NEEDS_maps)
set(QUIMBARA_MODULES_maps TINYXML:tinyxml ZLIB:zlib ZSTD:libzstd SIMDJSON:simdjson RE2:re2)
set(QUIMBARA_PUBLIC_maps 1)
set(QUIMBARA_DEBIAN_maps libtinyxml-dev zlib1g-dev libzstd-dev libsimdjson-dev libre2-dev)

# Quimbara::text: TrueType text (include/text/) and the maps' text objects
# set with it (include/maptext/): FreeType rasterises, HarfBuzz shapes,
# fontconfig finds families as the editor finds them. Every face draws text
# with it.
set(QUIMBARA_NEEDS_text maps)
set(QUIMBARA_MODULES_text FREETYPE:freetype2 HARFBUZZ:harfbuzz FONTCONFIG:fontconfig)
set(QUIMBARA_PUBLIC_text 0)
set(QUIMBARA_DEBIAN_text libfreetype-dev libharfbuzz-dev libfontconfig-dev)

# Quimbara::base: the seed's classes and TMXLoader over SDL 1.2 and OpenGL 1.1.
set(QUIMBARA_NEEDS_base maps text)
set(QUIMBARA_MODULES_base SDL:sdl SDL_IMAGE:SDL_image)
set(QUIMBARA_PUBLIC_base 2)
set(QUIMBARA_DEBIAN_base libsdl1.2-dev libsdl-image1.2-dev libgl-dev)

# Quimbara::gl3: OpenGL 3.3 core / ES 2 (glvnd's libOpenGL, found by CMake).
set(QUIMBARA_NEEDS_gl3 maps text)
set(QUIMBARA_MODULES_gl3)
set(QUIMBARA_PUBLIC_gl3 0)
set(QUIMBARA_DEBIAN_gl3 libgl-dev)

# Quimbara::sdl2: SDL2's renderer.
set(QUIMBARA_NEEDS_sdl2 maps text)
set(QUIMBARA_MODULES_sdl2 "SDL2:sdl2>=2.0.18")
set(QUIMBARA_PUBLIC_sdl2 1)
set(QUIMBARA_DEBIAN_sdl2 libsdl2-dev)

# The programs tmxinfo and tmxrender (tmxrender draws with every backend).
set(QUIMBARA_NEEDS_tools maps text base gl3 sdl2)
set(QUIMBARA_MODULES_tools)
set(QUIMBARA_PUBLIC_tools 0)
# (their shared libraries are found by dpkg-shlibdeps, cmake/package.cmake)
set(QUIMBARA_DEBIAN_tools)

# quimbara_resolve_components(OUT WANTED...): the wanted components with all
# they build on, in the order of QUIMBARA_ALL_COMPONENTS; a name that is no
# component stops the configure.
function(quimbara_resolve_components out)
    set(pending ${ARGN})
    set(chosen)
    while(pending)
        list(POP_FRONT pending component)
        if(NOT component IN_LIST QUIMBARA_ALL_COMPONENTS)
            list(JOIN QUIMBARA_ALL_COMPONENTS ", " known)
            message(FATAL_ERROR "QUIMBARA_COMPONENTS names '${component}', which is no "
                "component of Quimbara; the components are ${known}")
        endif()
        if(NOT component IN_LIST chosen)
            list(APPEND chosen ${component})
            list(APPEND pending ${QUIMBARA_NEEDS_${component}})
        endif()
    endwhile()
    set(ordered)
    foreach(component IN LISTS QUIMBARA_ALL_COMPONENTS)
        if(component IN_LIST chosen)
            list(APPEND ordered ${component})
        endif()
    endforeach()
    set(${out} ${ordered} PARENT_SCOPE)
endfunction()

# quimbara_find_modules(COMPONENT): PkgConfig::<NAME> for each module the
# component links, found once however many components share it.
function(quimbara_find_modules component)
    foreach(entry IN LISTS QUIMBARA_MODULES_${component})
        string(REPLACE ":" ";" entry "${entry}")
        list(GET entry 0 name)
        list(GET entry 1 module)
        if(NOT TARGET PkgConfig::${name})
            pkg_check_modules(${name} REQUIRED IMPORTED_TARGET GLOBAL ${module})
        endif()
    endforeach()
endfunction()

# quimbara_component_modules(OUT COMPONENT PUBLIC|PRIVATE TARGETS|NAMES): the
# modules the component's library links publicly (its headers expose them)
# or privately, as imported targets (PkgConfig::NAME) or as the module names
# a .pc file's Requires lists.
function(quimbara_component_modules out component which form)
    set(result)
    set(index 0)
    foreach(entry IN LISTS QUIMBARA_MODULES_${component})
        set(kind PRIVATE)
        if(index LESS QUIMBARA_PUBLIC_${component})
            set(kind PUBLIC)
        endif()
        math(EXPR index "${index} + 1")
        if(NOT kind STREQUAL which)
            continue()
        endif()
        string(REPLACE ":" ";" entry "${entry}")
        list(GET entry 0 name)
        list(GET entry 1 module)
        if(form STREQUAL "TARGETS")
            list(APPEND result PkgConfig::${name})
        else()
            string(REPLACE ">=" " >= " module "${module}")
            list(APPEND result "${module}")
        endif()
    endforeach()
    set(${out} "${result}" PARENT_SCOPE)
endfunction()

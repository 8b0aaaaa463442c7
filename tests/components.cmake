# Builds limited to some components configure with only what those need:
# each case configures the project in a scratch folder with the modules and
# packages it must not need hidden, and checks the components it resolved;
# a name that is no component is refused. Fields of a case, separated by |:
# its name, the components asked for, those expected, the pkg-config modules
# and the CMake packages hidden (,-lists), and the error expected instead.
find_program(QUIMBARA_PKG_CONFIG NAMES pkg-config REQUIRED)
set(component_configure_cases
    "maps_sdl2|maps,sdl2|maps,text,sdl2|sdl,SDL_image,gl,opengl,egl,glx|OpenGL|"
    "maps_only|maps|maps|sdl,SDL_image,sdl2,gl,opengl,egl,glx,freetype2,harfbuzz,fontconfig|OpenGL|"
    "sdl2_brings_maps|sdl2|maps,text,sdl2|sdl,SDL_image,gl,opengl,egl,glx|OpenGL|"
    "gl3_without_sdl|gl3|maps,text,gl3|sdl,SDL_image,sdl2||"
    "tools_bring_all|tools|maps,text,base,gl3,sdl2,tools|||"
    "unknown_component|maps,sdl3||||names[ \n]+'sdl3'")
foreach(case IN LISTS component_configure_cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 name)
    list(GET fields 1 components)
    list(GET fields 2 expect)
    list(GET fields 3 hide_modules)
    list(GET fields 4 hide_packages)
    list(GET fields 5 expect_error)
    set(error_argument)
    if(expect_error)
        set(error_argument "-DEXPECT_ERROR=${expect_error}")
    endif()
    add_test(NAME components_configure_${name}
        COMMAND ${CMAKE_COMMAND}
            -DSOURCE_DIR=${PROJECT_SOURCE_DIR}
            -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/components/${name}
            -DCOMPONENTS=${components}
            -DEXPECT=${expect}
            -DHIDE_MODULES=${hide_modules}
            -DHIDE_PACKAGES=${hide_packages}
            ${error_argument}
            -DPKG_CONFIG=${QUIMBARA_PKG_CONFIG}
            -DGENERATOR=${CMAKE_GENERATOR}
            -P ${CMAKE_CURRENT_SOURCE_DIR}/components/configure.cmake)
    set_tests_properties(components_configure_${name} PROPERTIES TIMEOUT 120 LABELS package)
endforeach()

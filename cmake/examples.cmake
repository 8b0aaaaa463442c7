# The map viewers of the modern backends (examples/sdl2-viewer/,
# examples/gl3-viewer/): SDL2 programs built only on Quimbara::maps and their
# backend, as a game outside the tree would link them. They run from bin/.
# Built for development.
if(NOT QUIMBARA_DEVELOPMENT)
    return()
endif()
add_executable(sdl2-viewer ${PROJECT_SOURCE_DIR}/examples/sdl2-viewer/main.cpp)
target_link_libraries(sdl2-viewer PRIVATE Quimbara::maps Quimbara::sdl2)
target_include_directories(sdl2-viewer PRIVATE ${PROJECT_SOURCE_DIR}/examples/viewer-common)
target_compile_options(sdl2-viewer PRIVATE -Wall -Wextra)

add_executable(gl3-viewer ${PROJECT_SOURCE_DIR}/examples/gl3-viewer/main.cpp)
target_link_libraries(gl3-viewer PRIVATE Quimbara::maps Quimbara::gl3 PkgConfig::SDL2
    OpenGL::OpenGL)
target_include_directories(gl3-viewer PRIVATE ${PROJECT_SOURCE_DIR}/examples/viewer-common)
target_compile_options(gl3-viewer PRIVATE -Wall -Wextra)

# tmxrender: draws a map offscreen (EGL on Mesa's surfaceless platform, or
# SDL2's software renderer; no display needed) and writes it as a PNG, so
# the drawing can be compared with the editor's tmxrasterizer
# (tests/tmxrender.cmake, scripts/compare-maps.sh) and the backends with one
# another. Its sdl2 backend is the program tmxrender-sdl2, installed beside
# it: SDL2 and the base's SDL 1.2 cannot share a process.
if(NOT QUIMBARA_WITH_tools)
    return()
endif()
include(GNUInstallDirs)
find_package(OpenGL REQUIRED COMPONENTS EGL)

add_library(tmxrender_job STATIC
    ${PROJECT_SOURCE_DIR}/source/tools/tmxrender/RenderJob.cpp
    ${PROJECT_SOURCE_DIR}/source/tools/tmxrender/PngWriter.cpp)
target_include_directories(tmxrender_job PUBLIC ${PROJECT_SOURCE_DIR}/source/tools/tmxrender)
target_link_libraries(tmxrender_job PUBLIC quimbara_maps PRIVATE PkgConfig::ZLIB)
target_compile_options(tmxrender_job PRIVATE -Wall -Wextra)

# The offscreen OpenGL context serves the map views' tests and benchmarks too.
add_library(quimbara_offscreen STATIC ${PROJECT_SOURCE_DIR}/source/tools/tmxrender/OffscreenContext.cpp)
target_include_directories(quimbara_offscreen PUBLIC ${PROJECT_SOURCE_DIR}/source/tools/tmxrender)
target_link_libraries(quimbara_offscreen PUBLIC OpenGL::EGL OpenGL::GL)
target_compile_options(quimbara_offscreen PRIVATE -Wall -Wextra)

add_executable(tmxrender ${PROJECT_SOURCE_DIR}/source/tools/tmxrender/main.cpp)
target_link_libraries(tmxrender PRIVATE tmxrender_job quimbara_offscreen quimbara_base
    quimbara_gl3 quimbara_cpu)
target_compile_options(tmxrender PRIVATE -Wall -Wextra)

add_executable(tmxrender-sdl2 ${PROJECT_SOURCE_DIR}/source/tools/tmxrender/main_sdl2.cpp)
target_link_libraries(tmxrender-sdl2 PRIVATE tmxrender_job quimbara_sdl2)
target_compile_options(tmxrender-sdl2 PRIVATE -Wall -Wextra)
add_dependencies(tmxrender tmxrender-sdl2)

install(TARGETS tmxrender tmxrender-sdl2 RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The CPU sink: tmxrender's OpenGL 1.1 picture drawn in memory, byte for
# byte, for the maps it can draw exactly (source/cpu/). No OpenGL, no SDL.
# tmxrender and the tests link it.
if(NOT QUIMBARA_WITH_tools AND NOT QUIMBARA_DEVELOPMENT)
    return()
endif()
add_library(quimbara_cpu STATIC
    ${PROJECT_SOURCE_DIR}/source/cpu/CpuSink.cpp
    ${PROJECT_SOURCE_DIR}/source/cpu/CpuTextures.cpp)
target_include_directories(quimbara_cpu PUBLIC ${PROJECT_SOURCE_DIR}/source/cpu)
target_link_libraries(quimbara_cpu PUBLIC quimbara_maps)
target_compile_options(quimbara_cpu PRIVATE -Wall -Wextra)

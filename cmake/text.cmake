# What the text library (defined with the maps in CMakeLists.txt) brings to
# development builds: its fuzz target, one small program per face and the
# text benchmark. The faces' text classes are part of their own libraries:
# CTrueTypeFont of Quimbara::base, quimbara::Gl3Text of Quimbara::gl3 and
# quimbara::SdlText of Quimbara::sdl2.

# The font file fuzzer (fuzz/fuzz_FontFile.cpp) reaches the text library,
# compiled with the fuzzers' coverage and sanitizers like the others.
if(QUIMBARA_FUZZ)
    target_compile_options(quimbara_text PRIVATE -fsanitize=fuzzer-no-link
        ${QUIMBARA_FUZZ_SANITIZERS})
    target_link_libraries(fuzz_FontFile PRIVATE quimbara_text)
endif()

if(NOT QUIMBARA_DEVELOPMENT)
    return()
endif()

# One small program per face (examples/text-*/), the same text in each.
add_executable(text-gl1 ${PROJECT_SOURCE_DIR}/examples/text-gl1/main.cpp)
add_executable(text-gl3 ${PROJECT_SOURCE_DIR}/examples/text-gl3/main.cpp)
add_executable(text-sdl2 ${PROJECT_SOURCE_DIR}/examples/text-sdl2/main.cpp)
target_link_libraries(text-gl1 PRIVATE quimbara_base)
target_link_libraries(text-gl3 PRIVATE quimbara_gl3 PkgConfig::SDL2 OpenGL::OpenGL)
target_link_libraries(text-sdl2 PRIVATE quimbara_sdl2)
foreach(example text-gl1 text-gl3 text-sdl2)
    target_include_directories(${example} PRIVATE ${PROJECT_SOURCE_DIR}/examples/text-common)
    target_compile_options(${example} PRIVATE -Wall -Wextra)
endforeach()

# The text benchmark (bench/bench_text.cpp) draws with CTrueTypeFont against
# CFont's glyph sheet from bin/data/.
if(TARGET quimbara_bench)
    target_compile_definitions(quimbara_bench PRIVATE
        BENCH_FONT_SHEET="${PROJECT_SOURCE_DIR}/bin/data/img/font8x8.png")
endif()

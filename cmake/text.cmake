# Quimbara::text: TrueType text for every face (include/text/): fonts
# resolved through fontconfig, checked before FreeType reads them, shaped
# by HarfBuzz, laid out in boxes and baked into a glyph atlas. It links
# neither OpenGL nor SDL; each face draws the atlas its own way.
pkg_check_modules(FREETYPE REQUIRED IMPORTED_TARGET freetype2)
pkg_check_modules(HARFBUZZ REQUIRED IMPORTED_TARGET harfbuzz)
pkg_check_modules(FONTCONFIG REQUIRED IMPORTED_TARGET fontconfig)
add_library(quimbara_text ${QUIMBARA_TEXT_SOURCES})
add_library(Quimbara::text ALIAS quimbara_text)
target_include_directories(quimbara_text PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include/text>
    $<INSTALL_INTERFACE:include/quimbara/text>)
target_include_directories(quimbara_text PRIVATE ${PROJECT_SOURCE_DIR}/source/text)
# The log channel (include/Log.h) comes with the maps library.
target_link_libraries(quimbara_text PUBLIC quimbara_maps
    PRIVATE PkgConfig::FREETYPE PkgConfig::HARFBUZZ PkgConfig::FONTCONFIG)
target_compile_definitions(quimbara_text PRIVATE QUIMBARA_TEXT_FONTCONFIG)
target_compile_options(quimbara_text PRIVATE -Wall -Wextra)
set_target_properties(quimbara_text PROPERTIES POSITION_INDEPENDENT_CODE ON)

# TrueType text on each face, a small library apiece so that a game links
# only its own face's: CTrueTypeFont (OpenGL 1.1, on the base's quads and
# texture cache), quimbara::Gl3Text (OpenGL 3.3 / ES 2) and
# quimbara::SdlText (SDL2's renderer).
add_library(quimbara_base_text ${PROJECT_SOURCE_DIR}/source/CTrueTypeFont.cpp)
add_library(Quimbara::base_text ALIAS quimbara_base_text)
target_link_libraries(quimbara_base_text PUBLIC quimbara_base quimbara_text)
target_compile_options(quimbara_base_text PRIVATE -Wall -Wextra)

add_library(quimbara_gl3_text ${PROJECT_SOURCE_DIR}/source/gl3/Gl3Text.cpp)
add_library(Quimbara::gl3_text ALIAS quimbara_gl3_text)
target_include_directories(quimbara_gl3_text PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>)
target_include_directories(quimbara_gl3_text PRIVATE ${PROJECT_SOURCE_DIR}/source/gl3)
target_link_libraries(quimbara_gl3_text PUBLIC quimbara_gl3 quimbara_text PRIVATE OpenGL::OpenGL)
target_compile_options(quimbara_gl3_text PRIVATE -Wall -Wextra)

add_library(quimbara_sdl2_text ${PROJECT_SOURCE_DIR}/source/sdl2/SdlText.cpp)
add_library(Quimbara::sdl2_text ALIAS quimbara_sdl2_text)
target_include_directories(quimbara_sdl2_text PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>)
target_link_libraries(quimbara_sdl2_text PUBLIC quimbara_sdl2 quimbara_text)
target_compile_options(quimbara_sdl2_text PRIVATE -Wall -Wextra)

# The font file fuzzer (fuzz/fuzz_FontFile.cpp) reaches the text library,
# compiled with the fuzzers' coverage and sanitizers like the others.
if(QUIMBARA_FUZZ)
    target_compile_options(quimbara_text PRIVATE -fsanitize=fuzzer-no-link
        ${QUIMBARA_FUZZ_SANITIZERS})
    target_link_libraries(fuzz_FontFile PRIVATE quimbara_text)
endif()

# One small program per face (examples/text-*/), the same text in each.
add_executable(text-gl1 ${PROJECT_SOURCE_DIR}/examples/text-gl1/main.cpp)
add_executable(text-gl3 ${PROJECT_SOURCE_DIR}/examples/text-gl3/main.cpp)
add_executable(text-sdl2 ${PROJECT_SOURCE_DIR}/examples/text-sdl2/main.cpp)
target_link_libraries(text-gl1 PRIVATE quimbara_base_text)
target_link_libraries(text-gl3 PRIVATE quimbara_gl3_text PkgConfig::SDL2 OpenGL::OpenGL)
target_link_libraries(text-sdl2 PRIVATE quimbara_sdl2_text)
foreach(example text-gl1 text-gl3 text-sdl2)
    target_include_directories(${example} PRIVATE ${PROJECT_SOURCE_DIR}/examples/text-common)
    target_compile_options(${example} PRIVATE -Wall -Wextra)
endforeach()

# The text benchmark (bench/bench_text.cpp) draws with CTrueTypeFont against
# CFont's glyph sheet from bin/data/.
if(TARGET quimbara_bench)
    target_link_libraries(quimbara_bench PRIVATE quimbara_base_text)
    target_compile_definitions(quimbara_bench PRIVATE
        BENCH_FONT_SHEET="${PROJECT_SOURCE_DIR}/bin/data/img/font8x8.png")
endif()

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

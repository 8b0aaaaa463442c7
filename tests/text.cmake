# Quimbara::text on its own (no OpenGL, no SDL): fonts, layout, atlas and
# the font file check, against FreeType's own rendering of DejaVu.
add_library(text_test_support STATIC ${CMAKE_CURRENT_SOURCE_DIR}/text/TextFixtures.cpp)
target_include_directories(text_test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/text)
target_link_libraries(text_test_support PUBLIC quimbara_text GTest::gtest PRIVATE PkgConfig::FREETYPE)
target_compile_options(text_test_support PRIVATE -Wall -Wextra)

add_executable(test_TextCore ${CMAKE_CURRENT_SOURCE_DIR}/text/test_TextCore.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/TempFile.cpp)
target_include_directories(test_TextCore PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(test_TextCore PRIVATE text_test_support GTest::gtest GTest::gtest_main)
target_compile_options(test_TextCore PRIVATE -Wall -Wextra)
gtest_discover_tests(test_TextCore DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)

# CTrueTypeFont in an OpenGL 1.1 context (Mesa under Xvfb).
add_executable(test_TextGl1 ${CMAKE_CURRENT_SOURCE_DIR}/text/test_TextGl1.cpp)
target_link_libraries(test_TextGl1 PRIVATE quimbara_base text_test_support test_support
    GTest::gtest_main)
target_compile_options(test_TextGl1 PRIVATE -Wall -Wextra)
gtest_discover_tests(test_TextGl1 DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)

# Gl3Text and SdlText on pixels read back from an OpenGL 3.3 core context
# (EGL, no display) and SDL2's software renderer.
add_executable(test_TextFaces ${CMAKE_CURRENT_SOURCE_DIR}/text/test_TextFaces.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/BackendTargets.cpp)
target_include_directories(test_TextFaces PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(test_TextFaces PRIVATE quimbara_gl3 quimbara_sdl2 quimbara_offscreen
    text_test_support GTest::gtest GTest::gtest_main)
target_compile_options(test_TextFaces PRIVATE -Wall -Wextra)
gtest_discover_tests(test_TextFaces DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)

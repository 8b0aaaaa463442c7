# Quimbara::text on its own (no OpenGL, no SDL): fonts, layout, atlas and
# the font file check, against FreeType's own rendering of DejaVu.
add_library(text_test_support STATIC ${CMAKE_CURRENT_SOURCE_DIR}/text/TextFixtures.cpp)
target_include_directories(text_test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/text)
target_link_libraries(text_test_support PUBLIC quimbara_text PRIVATE PkgConfig::FREETYPE)
target_compile_options(text_test_support PRIVATE -Wall -Wextra)

add_executable(test_TextCore ${CMAKE_CURRENT_SOURCE_DIR}/text/test_TextCore.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/TempFile.cpp)
target_include_directories(test_TextCore PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(test_TextCore PRIVATE text_test_support GTest::gtest GTest::gtest_main)
target_compile_options(test_TextCore PRIVATE -Wall -Wextra)
gtest_discover_tests(test_TextCore DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)

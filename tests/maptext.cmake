# The map text setter and the web's family table on the real text core
# (FreeType, HarfBuzz, fontconfig, the machine's DejaVu fonts).
add_executable(test_MapText ${CMAKE_CURRENT_SOURCE_DIR}/maptext/test_MapText.cpp)
target_link_libraries(test_MapText PRIVATE quimbara_text GTest::gtest GTest::gtest_main)
target_compile_options(test_MapText PRIVATE -Wall -Wextra)
gtest_discover_tests(test_MapText DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)

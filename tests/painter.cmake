# The map painter's test links the painter, the model and the geometry and
# nothing else: no OpenGL, no SDL, no display.
add_executable(test_MapPainter ${CMAKE_CURRENT_SOURCE_DIR}/painter/test_MapPainter.cpp)
target_link_libraries(test_MapPainter PRIVATE quimbara_painter GTest::gtest GTest::gtest_main)
target_compile_options(test_MapPainter PRIVATE -Wall -Wextra)
gtest_discover_tests(test_MapPainter DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)

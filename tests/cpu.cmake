# The CPU sink against OpenGL 1.1 on llvmpipe (a legacy EGL context, no
# display): the arithmetic's whole table and the placing of quads.
add_executable(test_CpuSink ${CMAKE_CURRENT_SOURCE_DIR}/cpu/test_CpuSink.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/TempFile.cpp ${CMAKE_CURRENT_SOURCE_DIR}/support/GlUpload.cpp)
target_include_directories(test_CpuSink PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support
    ${PROJECT_SOURCE_DIR}/source/maploader)
target_link_libraries(test_CpuSink PRIVATE quimbara_cpu quimbara_base quimbara_offscreen
    tmxrender_job GTest::gtest GTest::gtest_main)
target_compile_options(test_CpuSink PRIVATE -Wall -Wextra)
gtest_discover_tests(test_CpuSink DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)

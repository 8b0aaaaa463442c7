# The map views of the gl3 and sdl2 backends, on pixels read back from an
# OpenGL 3.3 core context (EGL, no display) and from SDL2's software
# renderer. The program links neither SDL 1.2 nor the base.
add_executable(test_MapViews ${CMAKE_CURRENT_SOURCE_DIR}/backends/test_MapViews.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/BackendTargets.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/LayerStretches.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/MapFolder.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/TempFile.cpp)
target_include_directories(test_MapViews PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(test_MapViews PRIVATE quimbara_gl3 quimbara_sdl2 quimbara_offscreen
    GTest::gtest GTest::gtest_main)
target_compile_definitions(test_MapViews PRIVATE TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
target_compile_options(test_MapViews PRIVATE -Wall -Wextra)
gtest_discover_tests(test_MapViews DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)

# Worlds drawn through those backends' world views, against one big map of
# the same cells drawn through their map views.
add_executable(test_WorldViews ${CMAKE_CURRENT_SOURCE_DIR}/backends/test_WorldViews.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/BackendTargets.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/CaptureStdout.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/MapFolder.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/TempFile.cpp)
target_include_directories(test_WorldViews PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(test_WorldViews PRIVATE quimbara_gl3 quimbara_sdl2 quimbara_offscreen
    GTest::gtest GTest::gtest_main)
target_compile_definitions(test_WorldViews PRIVATE TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
target_compile_options(test_WorldViews PRIVATE -Wall -Wextra)
gtest_discover_tests(test_WorldViews DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)

# SdlSink's quads on SDL2's software renderer, texel by texel.
add_executable(test_SdlSink ${CMAKE_CURRENT_SOURCE_DIR}/backends/test_SdlSink.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/BackendTargets.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/GlUpload.cpp)
target_include_directories(test_SdlSink PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support
    ${PROJECT_SOURCE_DIR}/source/sdl2)
target_link_libraries(test_SdlSink PRIVATE quimbara_sdl2 quimbara_offscreen GTest::gtest
    GTest::gtest_main)
target_compile_definitions(test_SdlSink PRIVATE TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
target_compile_options(test_SdlSink PRIVATE -Wall -Wextra)
gtest_discover_tests(test_SdlSink DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)

# Gl3MapView against the OpenGL 1.1 sink, byte for byte, in a legacy and a
# core context (EGL, no display). It links the base (SDL 1.2), not SDL2.
add_executable(test_Gl3AgainstGl1 ${CMAKE_CURRENT_SOURCE_DIR}/backends/test_Gl3AgainstGl1.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/CaptureStdout.cpp)
target_include_directories(test_Gl3AgainstGl1 PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(test_Gl3AgainstGl1 PRIVATE quimbara_gl3 quimbara_base quimbara_offscreen
    GTest::gtest GTest::gtest_main)
target_compile_definitions(test_Gl3AgainstGl1 PRIVATE
    TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
target_compile_options(test_Gl3AgainstGl1 PRIVATE -Wall -Wextra)
gtest_discover_tests(test_Gl3AgainstGl1 DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)

# The camera and the debug shapes on SDL2 and gl3 against the OpenGL 1.1
# face through the same camera or view: camera_gl1_frames (the base, SDL
# 1.2) draws gl1's frames into a file that test_CameraFaces (SDL2) reads.
add_executable(camera_gl1_frames ${CMAKE_CURRENT_SOURCE_DIR}/backends/camera_gl1_frames.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/CaptureStdout.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/TempFile.cpp)
target_include_directories(camera_gl1_frames PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(camera_gl1_frames PRIVATE quimbara_base quimbara_offscreen GTest::gtest)
target_compile_definitions(camera_gl1_frames PRIVATE TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
target_compile_options(camera_gl1_frames PRIVATE -Wall -Wextra)

add_executable(test_CameraFaces ${CMAKE_CURRENT_SOURCE_DIR}/backends/test_CameraFaces.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/BackendTargets.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/TempFile.cpp)
target_include_directories(test_CameraFaces PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
target_link_libraries(test_CameraFaces PRIVATE quimbara_gl3 quimbara_sdl2 quimbara_offscreen
    GTest::gtest GTest::gtest_main)
target_compile_definitions(test_CameraFaces PRIVATE TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data"
    GL1_FRAMES_PROGRAM="$<TARGET_FILE:camera_gl1_frames>")
target_compile_options(test_CameraFaces PRIVATE -Wall -Wextra)
add_dependencies(test_CameraFaces camera_gl1_frames)
gtest_discover_tests(test_CameraFaces DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)

# The loop the SDL2 benchmarks time SdlMapView against draws what SdlMapView
# draws, on the benchmarks' level, which scripts/make_bench_fixtures.py makes
# into the build tree first.
add_test(NAME make_bench_level COMMAND /usr/bin/python3
    ${PROJECT_SOURCE_DIR}/scripts/make_bench_fixtures.py ${CMAKE_CURRENT_BINARY_DIR}/bench-level)
set_tests_properties(make_bench_level PROPERTIES FIXTURES_SETUP bench_level)
add_executable(test_SdlTileLoop ${CMAKE_CURRENT_SOURCE_DIR}/backends/test_SdlTileLoop.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/BackendTargets.cpp
    ${PROJECT_SOURCE_DIR}/bench/sdl2/TileLoop.cpp)
target_include_directories(test_SdlTileLoop PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support
    ${PROJECT_SOURCE_DIR}/bench/sdl2)
target_link_libraries(test_SdlTileLoop PRIVATE quimbara_sdl2 quimbara_offscreen GTest::gtest
    GTest::gtest_main)
target_compile_definitions(test_SdlTileLoop PRIVATE
    BENCH_LEVEL_DIR="${CMAKE_CURRENT_BINARY_DIR}/bench-level")
target_compile_options(test_SdlTileLoop PRIVATE -Wall -Wextra)
gtest_discover_tests(test_SdlTileLoop DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT 120 FIXTURES_REQUIRED bench_level)

# In-memory pictures (glyph atlases) on the CPU, gl3 and SDL2 sinks.
add_executable(test_MemoryPictures ${CMAKE_CURRENT_SOURCE_DIR}/backends/test_MemoryPictures.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/support/BackendTargets.cpp)
target_include_directories(test_MemoryPictures PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support
    ${PROJECT_SOURCE_DIR}/source/cpu ${PROJECT_SOURCE_DIR}/source/gl3 ${PROJECT_SOURCE_DIR}/source/sdl2)
target_link_libraries(test_MemoryPictures PRIVATE quimbara_cpu quimbara_gl3 quimbara_sdl2
    quimbara_offscreen GTest::gtest GTest::gtest_main)
target_compile_options(test_MemoryPictures PRIVATE -Wall -Wextra)
gtest_discover_tests(test_MemoryPictures DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)

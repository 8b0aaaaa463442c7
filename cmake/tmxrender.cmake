# tmxrender: draws a map with TMXLoader in an offscreen OpenGL context (EGL on
# Mesa's surfaceless platform, no display needed) and writes it as a PNG, so
# the drawing can be compared with the editor's tmxrasterizer
# (tests/tmxrender.cmake, scripts/compare-maps.sh).
include(GNUInstallDirs)
find_package(OpenGL REQUIRED COMPONENTS EGL)

add_executable(tmxrender
    ${PROJECT_SOURCE_DIR}/source/tmxrender/main.cpp
    ${PROJECT_SOURCE_DIR}/source/tmxrender/OffscreenContext.cpp
    ${PROJECT_SOURCE_DIR}/source/tmxrender/PngWriter.cpp)
target_link_libraries(tmxrender PRIVATE quimbara_base OpenGL::EGL PkgConfig::ZLIB)
target_compile_options(tmxrender PRIVATE -Wall -Wextra)

install(TARGETS tmxrender RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

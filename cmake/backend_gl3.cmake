# Quimbara::gl3: the map drawn with OpenGL 3.3 core / OpenGL ES 2 (one shader
# pair, vertex buffers), quimbara::Gl3MapView and Gl3WorldView. Its OpenGL
# calls link glvnd's libOpenGL (no GLX, no libGL), which serves whichever
# context is current.
if(NOT QUIMBARA_WITH_gl3)
    return()
endif()
find_package(OpenGL REQUIRED COMPONENTS OpenGL)
add_library(quimbara_gl3
    ${PROJECT_SOURCE_DIR}/source/gl3/Gl3MapView.cpp
    ${PROJECT_SOURCE_DIR}/source/gl3/Gl3Projection.cpp
    ${PROJECT_SOURCE_DIR}/source/gl3/Gl3Shapes.cpp
    ${PROJECT_SOURCE_DIR}/source/gl3/Gl3Sink.cpp
    ${PROJECT_SOURCE_DIR}/source/gl3/Gl3Text.cpp
    ${PROJECT_SOURCE_DIR}/source/gl3/Gl3Textures.cpp
    ${PROJECT_SOURCE_DIR}/source/gl3/Gl3WorldView.cpp)
add_library(Quimbara::gl3 ALIAS quimbara_gl3)
target_include_directories(quimbara_gl3 PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include/gl3>
    $<INSTALL_INTERFACE:include/quimbara/gl3>)
target_include_directories(quimbara_gl3 PRIVATE ${PROJECT_SOURCE_DIR}/source/gl3)
target_link_libraries(quimbara_gl3 PUBLIC quimbara_maps quimbara_text PRIVATE OpenGL::OpenGL)
target_compile_options(quimbara_gl3 PRIVATE -Wall -Wextra)

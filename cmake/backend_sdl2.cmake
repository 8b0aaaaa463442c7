# Quimbara::sdl2: the map drawn with SDL2's renderer (SDL_RenderGeometry, SDL
# 2.0.18 and later), quimbara::SdlMapView and SdlWorldView; pictures decoded
# by stb_image, so nothing of SDL 1.2, SDL_image or OpenGL is linked. SDL2
# itself is found with the component's modules (cmake/lists/components.cmake).
if(NOT QUIMBARA_WITH_sdl2)
    return()
endif()
add_library(quimbara_sdl2
    ${PROJECT_SOURCE_DIR}/source/sdl2/SdlBlit.cpp
    ${PROJECT_SOURCE_DIR}/source/sdl2/SdlMapView.cpp
    ${PROJECT_SOURCE_DIR}/source/sdl2/SdlPatches.cpp
    ${PROJECT_SOURCE_DIR}/source/sdl2/SdlRaster.cpp
    ${PROJECT_SOURCE_DIR}/source/sdl2/SdlShapes.cpp
    ${PROJECT_SOURCE_DIR}/source/sdl2/SdlSink.cpp
    ${PROJECT_SOURCE_DIR}/source/sdl2/SdlText.cpp
    ${PROJECT_SOURCE_DIR}/source/sdl2/SdlTextures.cpp
    ${PROJECT_SOURCE_DIR}/source/sdl2/SdlWorldView.cpp)
add_library(Quimbara::sdl2 ALIAS quimbara_sdl2)
target_include_directories(quimbara_sdl2 PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include/sdl2>
    $<INSTALL_INTERFACE:include/quimbara/sdl2>)
target_include_directories(quimbara_sdl2 PRIVATE ${PROJECT_SOURCE_DIR}/source/sdl2)
quimbara_component_modules(sdl2_public sdl2 PUBLIC TARGETS)
target_link_libraries(quimbara_sdl2 PUBLIC quimbara_maps quimbara_text ${sdl2_public})
target_compile_options(quimbara_sdl2 PRIVATE -Wall -Wextra)

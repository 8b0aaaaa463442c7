# The files of the maps and of the base, listed once for the desktop build
# (CMakeLists.txt) and the web's (web/CMakeLists.txt). QUIMBARA_ROOT is the
# project's folder.

# The map painter with the model and geometry it reads (no OpenGL, no SDL).
set(QUIMBARA_PAINTER_SOURCES
    ${QUIMBARA_ROOT}/source/maps/painter/MapPainter.cpp
    ${QUIMBARA_ROOT}/source/maps/painter/QuadSink.cpp
    ${QUIMBARA_ROOT}/source/maps/geometry/TMXGeometry.cpp
    ${QUIMBARA_ROOT}/source/maps/model/TMXModel.cpp)

# Quimbara::maps, but for the painter's: the model, both readers, the
# geometry, the collisions, the worlds, the camera's arithmetic, the core
# every face holds its map through with the game calls, the reload checks.
# Each folder of source/maps/ is one part.
set(QUIMBARA_MAPS_SOURCES
    ${QUIMBARA_ROOT}/source/maps/model/TMXLayerData.cpp
    ${QUIMBARA_ROOT}/source/maps/model/base64.cpp
    ${QUIMBARA_ROOT}/source/maps/model/TMXWangSet.cpp
    ${QUIMBARA_ROOT}/source/maps/model/TMXProject.cpp
    ${QUIMBARA_ROOT}/source/maps/readers/ImageFile.cpp
    ${QUIMBARA_ROOT}/source/maps/readers/JsonLayerArrays.cpp
    ${QUIMBARA_ROOT}/source/maps/readers/TMXJsonReading.cpp
    ${QUIMBARA_ROOT}/source/maps/readers/TMXReadContext.cpp
    ${QUIMBARA_ROOT}/source/maps/readers/TMXWangReading.cpp
    ${QUIMBARA_ROOT}/source/maps/readers/TMXProjectReading.cpp
    ${QUIMBARA_ROOT}/source/maps/readers/TMXXml.cpp
    ${QUIMBARA_ROOT}/source/maps/readers/TMXXmlReading.cpp
    ${QUIMBARA_ROOT}/source/maps/readers/XmlLayerText.cpp
    ${QUIMBARA_ROOT}/source/maps/readers/XmlNesting.cpp
    ${QUIMBARA_ROOT}/source/maps/geometry/ShapeGeometry.cpp
    ${QUIMBARA_ROOT}/source/maps/collisions/TMXCollision.cpp
    ${QUIMBARA_ROOT}/source/maps/painter/MapViewCore.cpp
    ${QUIMBARA_ROOT}/source/maps/worlds/TMXWorld.cpp
    ${QUIMBARA_ROOT}/source/maps/camera/Camera2D.cpp
    ${QUIMBARA_ROOT}/source/maps/core/MapCore.cpp
    ${QUIMBARA_ROOT}/source/maps/core/MapGame.cpp
    ${QUIMBARA_ROOT}/source/maps/core/MapGameCollisions.cpp
    ${QUIMBARA_ROOT}/source/maps/core/MapGameWang.cpp
    ${QUIMBARA_ROOT}/source/maps/core/MapPictures.cpp
    ${QUIMBARA_ROOT}/source/maps/core/ObjectOutline.cpp
    ${QUIMBARA_ROOT}/source/maps/files/FileStamps.cpp
    ${QUIMBARA_ROOT}/source/maps/files/ReloadWatch.cpp
    ${QUIMBARA_ROOT}/source/maps/log/Log.cpp)

# Quimbara::base: the seed's classes (source/) and the OpenGL 1.1 face
# (source/maploader/: TMXLoader and TMXRenderer), but for the sink that
# draws TMXRenderer's quads, which each build names (GlQuadSink on the
# desktop, WebGlQuadSink in the browser).
set(QUIMBARA_BASE_SOURCES
    ${QUIMBARA_ROOT}/source/CFont.cpp
    ${QUIMBARA_ROOT}/source/CImage.cpp
    ${QUIMBARA_ROOT}/source/CMultiImage.cpp
    ${QUIMBARA_ROOT}/source/CSprite.cpp
    ${QUIMBARA_ROOT}/source/CTilesMap.cpp
    ${QUIMBARA_ROOT}/source/Camera2DGL.cpp
    ${QUIMBARA_ROOT}/source/MainLoop.cpp
    ${QUIMBARA_ROOT}/source/Shapes.cpp
    ${QUIMBARA_ROOT}/source/TextureManager.cpp
    ${QUIMBARA_ROOT}/source/Window.cpp
    ${QUIMBARA_ROOT}/source/maploader/GlTransform.cpp
    ${QUIMBARA_ROOT}/source/maploader/TMXLoader.cpp
    ${QUIMBARA_ROOT}/source/maploader/TMXLoaderQueries.cpp
    ${QUIMBARA_ROOT}/source/maploader/TMXRenderer.cpp
    ${QUIMBARA_ROOT}/source/maploader/WorldViewGl11.cpp)

# Quimbara::text: TrueType fonts found, checked and loaded (FreeType),
# shaped and laid out (HarfBuzz), and glyphs baked into an atlas; no OpenGL
# and no SDL. FontFiles.cpp asks fontconfig where the build has it.
set(QUIMBARA_TEXT_SOURCES
    ${QUIMBARA_ROOT}/source/text/FontFileCheck.cpp
    ${QUIMBARA_ROOT}/source/text/FontFiles.cpp
    ${QUIMBARA_ROOT}/source/text/FontLibrary.cpp
    ${QUIMBARA_ROOT}/source/text/GlyphAtlas.cpp
    ${QUIMBARA_ROOT}/source/text/TextLayout.cpp)

# Quimbara::maptext: the painter's text setter (a map's text objects set as
# the editor sets them) on top of Quimbara::text.
set(QUIMBARA_MAPTEXT_SOURCES
    ${QUIMBARA_ROOT}/source/maptext/FontTable.cpp
    ${QUIMBARA_ROOT}/source/maptext/MapTextSetter.cpp)

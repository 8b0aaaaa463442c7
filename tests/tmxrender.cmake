# tmxrender: pictures of fixture maps checked pixel by pixel against ones the
# check script composes itself, and the exit statuses, all with no display.
add_test(NAME tmxrender_pictures
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/tmxrender/check_render.py
            $<TARGET_FILE:tmxrender> ${CMAKE_CURRENT_SOURCE_DIR}/data/maps)
set_tests_properties(tmxrender_pictures PROPERTIES TIMEOUT 120)

# Every render fixture drawn exactly as the pictures kept in
# tests/data/render/expected/ (scripts/make_render_references.sh).
add_test(NAME tmxrender_references
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/tmxrender/check_references.py
            $<TARGET_FILE:tmxrender> ${CMAKE_CURRENT_SOURCE_DIR}/data/render)
set_tests_properties(tmxrender_references PROPERTIES TIMEOUT 300 LABELS "render")

# The three backends (gl1, gl3 through Gl3MapView, sdl2 through SdlMapView)
# draw the render fixtures and the editor's example maps alike.
file(GLOB QUIMBARA_EDITOR_EXAMPLES /usr/share/doc/tiled/examples/*.tmx
    /usr/share/doc/tiled/examples/*/*.tmx)
add_test(NAME tmxrender_backends
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/tmxrender/check_backends.py
            $<TARGET_FILE:tmxrender> ${CMAKE_CURRENT_SOURCE_DIR}/data/render/editor
            ${CMAKE_CURRENT_SOURCE_DIR}/data/render/game ${QUIMBARA_EDITOR_EXAMPLES})
set_tests_properties(tmxrender_backends PROPERTIES TIMEOUT 600 LABELS "render")

# The CPU sink's picture is the OpenGL 1.1 picture byte for byte on every
# map it takes, the others go to OpenGL with their reason, and with no
# --backend tmxrender takes the CPU without starting OpenGL; the hostile
# maps gl1 refuses, the CPU refuses too.
add_test(NAME tmxrender_cpu
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/tmxrender/check_cpu.py
            $<TARGET_FILE:tmxrender>
            --expect-gl "features_hexagonal_x_odd.tmx:a turned quad"
            --expect-gl "editor/objects.tmx:a picture shown scaled"
            ${CMAKE_CURRENT_SOURCE_DIR}/data/render/editor
            ${CMAKE_CURRENT_SOURCE_DIR}/data/render/game ${CMAKE_CURRENT_SOURCE_DIR}/data/render/newer
            ${CMAKE_CURRENT_SOURCE_DIR}/data/maps ${CMAKE_CURRENT_SOURCE_DIR}/data/hostile
            ${QUIMBARA_EDITOR_EXAMPLES})
set_tests_properties(tmxrender_cpu PROPERTIES TIMEOUT 600 LABELS "render")

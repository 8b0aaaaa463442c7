# text_objects: the text objects of tests/data/text/ (made by
# scripts/make_text_fixtures.py: every attribute, sizes, wrapping, boxes
# their lines overflow, turns, layer looks, every orientation, a JSON twin)
# drawn by tmxrender and by the editor's tmxrasterizer, measured by
# scripts/measure_text.py: each object's ink within 2 px of the editor's
# box and within 15 % of its coverage. Once with tmxrender's own choice of
# backend and once on each backend it offers; the CPU sink is given the
# upright maps only, since it refuses turned quads by design.
set(text_maps ${CMAKE_CURRENT_SOURCE_DIR}/data/text)
set(upright_text_maps
    ${text_maps}/attributes.tmx ${text_maps}/attributes.json ${text_maps}/sizes.tmx
    ${text_maps}/wrap.tmx ${text_maps}/layers.tmx)
set(all_text_maps ${upright_text_maps}
    ${text_maps}/rotation.tmx ${text_maps}/isometric.tmx ${text_maps}/staggered.tmx
    ${text_maps}/hexagonal.tmx)
set(measure_text /usr/bin/python3 ${PROJECT_SOURCE_DIR}/scripts/measure_text.py
    --tmxrender $<TARGET_FILE:tmxrender>)
add_test(NAME text_objects COMMAND ${measure_text} ${all_text_maps})
foreach(backend gl1 gl3 sdl2)
    add_test(NAME text_objects_${backend} COMMAND ${measure_text} --backend ${backend}
        ${all_text_maps})
endforeach()
add_test(NAME text_objects_cpu COMMAND ${measure_text} --backend cpu ${upright_text_maps})
set_tests_properties(text_objects text_objects_gl1 text_objects_gl3 text_objects_sdl2
    text_objects_cpu PROPERTIES TIMEOUT 300 LABELS "render;editor;text")

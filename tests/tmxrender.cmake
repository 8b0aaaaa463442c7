# tmxrender: pictures of fixture maps checked pixel by pixel against ones the
# check script composes itself, and the exit statuses, all with no display.
add_test(NAME tmxrender_pictures
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/tmxrender/check_render.py
            $<TARGET_FILE:tmxrender> ${CMAKE_CURRENT_SOURCE_DIR}/data/maps)
set_tests_properties(tmxrender_pictures PROPERTIES TIMEOUT 120)

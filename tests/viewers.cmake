# The map viewers end to end with no display: sdl2-viewer on SDL2's dummy
# video driver (its software renderer), gl3-viewer on SDL2's offscreen
# driver (an EGL OpenGL 3.3 core context); each scrolls the showcase level
# with scripted keys and its last frame is checked against tmxrender's
# picture of the level (tests/viewers/check_viewer.py).
foreach(backend IN ITEMS sdl2 gl3)
    set(driver offscreen)
    if(backend STREQUAL "sdl2")
        set(driver dummy)
    endif()
    add_test(NAME ${backend}_viewer_e2e
        COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=${driver}
            /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/viewers/check_viewer.py
            $<TARGET_FILE:${backend}-viewer> $<TARGET_FILE:tmxrender> ${backend}
            ${PROJECT_SOURCE_DIR}/bin data/maps/showcase.tmx)
    set_tests_properties(${backend}_viewer_e2e PROPERTIES TIMEOUT 180 LABELS e2e)
endforeach()

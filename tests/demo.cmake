# The demo game's tests: the loop logic's unit tests link its library, and
# the end-to-end run starts the real program on a private X server.
target_link_libraries(test_DemoLoop PRIVATE quimbara_demo_loop)

add_test(NAME demo_e2e
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/e2e/demo_e2e.py
            $<TARGET_FILE:quimbara> ${PROJECT_SOURCE_DIR})
set_tests_properties(demo_e2e PROPERTIES TIMEOUT 120)

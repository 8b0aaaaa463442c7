# The showcase's end-to-end run: the real program, started from bin/, on a
# private X server (tests/e2e/showcase_e2e.py).
add_test(NAME showcase_e2e
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/e2e/showcase_e2e.py
            $<TARGET_FILE:showcase> ${PROJECT_SOURCE_DIR})
set_tests_properties(showcase_e2e PROPERTIES TIMEOUT 120)

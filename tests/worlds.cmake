# tmxinfo and tmxrender on worlds (.world files) and on the attributes of
# editors 1.9+ (tests/worlds/check_world_tools.py says what is checked).
add_test(NAME world_tools
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/worlds/check_world_tools.py
            $<TARGET_FILE:tmxinfo> $<TARGET_FILE:tmxrender> ${CMAKE_CURRENT_SOURCE_DIR}/data)
set_tests_properties(world_tools PROPERTIES TIMEOUT 120 LABELS "tmxinfo;render")

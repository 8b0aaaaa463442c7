# tmxinfo against the map editor: each map of the editor's examples and of
# tests/data/maps/, tests/data/model/ and tests/data/wang/ is exported by the editor (Debian's
# `tiled`, headless) and by tmxinfo, and the two JSON documents must agree
# (tests/tmxinfo/compare_export.py says how they are compared). Maps the
# editor itself cannot export are skipped and named in the output.
add_test(NAME tmxinfo_matches_editor_export
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/tmxinfo/compare_export.py
            test $<TARGET_FILE:tmxinfo> ${PROJECT_SOURCE_DIR})
set_tests_properties(tmxinfo_matches_editor_export PROPERTIES TIMEOUT 300 LABELS "tmxinfo;editor")

# tmxinfo --project: a map read with a project's property types, checked
# against values worked out by hand (tests/tmxinfo/project_check.py).
add_test(NAME tmxinfo_project
    COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/tmxinfo/project_check.py
            $<TARGET_FILE:tmxinfo> ${PROJECT_SOURCE_DIR})
set_tests_properties(tmxinfo_project PROPERTIES TIMEOUT 60 LABELS "tmxinfo")

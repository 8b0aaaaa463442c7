# render_agreement: every map of tests/data/render/editor/ (every drawing
# feature in every orientation, made by scripts/make_render_fixtures.py) is
# drawn by tmxrender and by the editor's tmxrasterizer through
# scripts/compare-maps.sh, once as loaded and once with the animations moved
# on; the test fails when a map differs in more than 0.5 % of its pixels, or
# when either renderer cannot draw one. The maps of tests/data/render/game/
# keep rules of the loader's own and are left out.
#
# This file is both the CTest fragment (included by tests/CMakeLists.txt) and
# the script the test runs (cmake -P, with COMPARE, TMXRENDER and MAPS set).

if(NOT CMAKE_SCRIPT_MODE_FILE)
    add_test(NAME render_agreement
        COMMAND ${CMAKE_COMMAND}
            -DCOMPARE=${PROJECT_SOURCE_DIR}/scripts/compare-maps.sh
            -DTMXRENDER=$<TARGET_FILE:tmxrender>
            -DMAPS=${CMAKE_CURRENT_SOURCE_DIR}/data/render/editor
            -P ${CMAKE_CURRENT_LIST_FILE})
    set_tests_properties(render_agreement PROPERTIES TIMEOUT 600 LABELS "render;editor")
    return()
endif()

# The summary lines of compare-maps.sh that count maps that failed.
set(failure_lines
    "over 0.5 %"
    "size mismatch"
    "the editor cannot read"
    "we refuse"
    "neither reads")

# Runs one comparison and stops the test on any failure it reports.
function(compare_maps)
    execute_process(
        COMMAND sh ${COMPARE} --tmxrender ${TMXRENDER} ${ARGN} ${MAPS}
        OUTPUT_VARIABLE table
        ERROR_VARIABLE errors
        RESULT_VARIABLE status)
    message("compare-maps.sh ${ARGN}\n${table}${errors}")
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "compare-maps.sh exited with ${status}")
    endif()
    foreach(line IN LISTS failure_lines)
        if(NOT table MATCHES "${line}: ([0-9]+)")
            message(FATAL_ERROR "compare-maps.sh printed no \"${line}\" count")
        endif()
        if(NOT CMAKE_MATCH_1 EQUAL 0)
            message(FATAL_ERROR "${line}: ${CMAKE_MATCH_1} map(s) (see the table above)")
        endif()
    endforeach()
endfunction()

compare_maps()
# 250 ms: each animation of the maps is on a frame other than its first.
compare_maps(--advance-animations 250)

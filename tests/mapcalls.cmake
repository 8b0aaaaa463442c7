# mapcalls_agreement: the game calls (quimbara::MapGame) give on every face
# exactly TMXLoader's answers. tests/mapcalls/main.cpp is built three times:
# against the base (TMXLoader, OpenGL 1.1 on EGL), against Quimbara::maps +
# Quimbara::sdl2 only (SdlMapView on SDL2's software renderer) and against
# Quimbara::maps + Quimbara::gl3 only (Gl3MapView on an EGL 3.3 core
# context). Each writes every call's answers for the same maps, in the same
# order, to a file; the views' files must equal the loader's. The maps: the
# project's fixtures of every orientation and of Wang sets
# (scripts/make_*_fixtures.py), its hostile ones (refusals must read alike
# too), the editor's examples when installed, and the real-map corpus
# (QUIMBARA_REAL_MAPS) read from a copy outside the project whose pictures
# are painted by its placeholders tool.
#
# This file is both the CTest fragment and the script the test runs (cmake
# -P, with BASE, SDL2, GL3, OUT, FIXTURES, EXAMPLES and REAL_MAPS set).

if(NOT CMAKE_SCRIPT_MODE_FILE)
    foreach(face IN ITEMS tmxloader sdl2 gl3)
        add_executable(mapcalls_${face} ${CMAKE_CURRENT_SOURCE_DIR}/mapcalls/main.cpp)
        string(TOUPPER ${face} define)
        target_compile_definitions(mapcalls_${face} PRIVATE MAPCALLS_${define})
        target_compile_options(mapcalls_${face} PRIVATE -Wall -Wextra)
    endforeach()
    target_link_libraries(mapcalls_tmxloader PRIVATE quimbara_base quimbara_offscreen)
    target_link_libraries(mapcalls_sdl2 PRIVATE quimbara_maps quimbara_sdl2)
    target_link_libraries(mapcalls_gl3 PRIVATE quimbara_maps quimbara_gl3 quimbara_offscreen)

    set(QUIMBARA_REAL_MAPS ${PROJECT_SOURCE_DIR}/../shared/real_maps CACHE PATH
        "The real-map corpus (NN-name/data/maps/*.tmx, tools/placeholders.py), read in place")
    file(GLOB fixtures ${CMAKE_CURRENT_SOURCE_DIR}/data/render/editor/*.tmx
        ${CMAKE_CURRENT_SOURCE_DIR}/data/render/game/*.tmx
        ${CMAKE_CURRENT_SOURCE_DIR}/data/model/*.tmx
        ${CMAKE_CURRENT_SOURCE_DIR}/data/maps/*.tmx
        ${CMAKE_CURRENT_SOURCE_DIR}/data/json/*.tmj
        ${CMAKE_CURRENT_SOURCE_DIR}/data/wang/*.tmx ${CMAKE_CURRENT_SOURCE_DIR}/data/wang/*.tmj
        ${CMAKE_CURRENT_SOURCE_DIR}/data/hostile/*.tmx)
    file(GLOB examples /usr/share/doc/tiled/examples/*.tmx /usr/share/doc/tiled/examples/*/*.tmx)
    string(REPLACE ";" "|" fixtures "${fixtures}")
    string(REPLACE ";" "|" examples "${examples}")
    add_test(NAME mapcalls_agreement
        COMMAND ${CMAKE_COMMAND}
            -DBASE=$<TARGET_FILE:mapcalls_tmxloader>
            -DSDL2=$<TARGET_FILE:mapcalls_sdl2>
            -DGL3=$<TARGET_FILE:mapcalls_gl3>
            -DOUT=${CMAKE_CURRENT_BINARY_DIR}/mapcalls
            "-DFIXTURES=${fixtures}" "-DEXAMPLES=${examples}"
            -DREAL_MAPS=${QUIMBARA_REAL_MAPS}
            -P ${CMAKE_CURRENT_LIST_FILE}
        WORKING_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR})
    set_tests_properties(mapcalls_agreement PROPERTIES TIMEOUT 900
        ENVIRONMENT "SDL_VIDEODRIVER=dummy")

    # The calls asked hostile questions on the views; like test_MapViews it
    # links neither SDL 1.2 nor the base.
    add_executable(test_MapGameCalls ${CMAKE_CURRENT_SOURCE_DIR}/mapcalls/test_MapGameCalls.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/support/BackendTargets.cpp)
    target_include_directories(test_MapGameCalls PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/support)
    target_link_libraries(test_MapGameCalls PRIVATE quimbara_gl3 quimbara_sdl2 quimbara_offscreen
        GTest::gtest GTest::gtest_main)
    target_compile_definitions(test_MapGameCalls PRIVATE
        TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
    target_compile_options(test_MapGameCalls PRIVATE -Wall -Wextra)
    gtest_discover_tests(test_MapGameCalls DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 120)
    return()
endif()

# Runs every face on the maps from a working directory; the test fails at
# the first face whose answers differ from TMXLoader's.
function(compare_faces name directory maps)
    set(expected ${OUT}/${name}.tmxloader.txt)
    execute_process(COMMAND ${BASE} ${expected} ${maps}
        WORKING_DIRECTORY ${directory} OUTPUT_QUIET RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "mapcalls_tmxloader failed on the ${name} maps (${status})")
    endif()
    # The one deliberate difference: a file TMXLoader cannot find is named
    # in both places it looked ("data/maps/F (nor DIR/F)"), the views' only
    # in the one place the editor looks ("DIR/F").
    file(READ ${expected} answers)
    string(REGEX REPLACE "data/maps/[^ ]* \\(nor ([^)]*)\\)" "\\1" answers "${answers}")
    set(editor_rule ${OUT}/${name}.tmxloader-editor-rule.txt)
    file(WRITE ${editor_rule} "${answers}")
    foreach(face sdl2 gl3)
        string(TOUPPER ${face} program)
        set(actual ${OUT}/${name}.${face}.txt)
        execute_process(COMMAND ${${program}} ${actual} ${maps}
            WORKING_DIRECTORY ${directory} OUTPUT_QUIET RESULT_VARIABLE status)
        if(NOT status EQUAL 0)
            message(FATAL_ERROR "mapcalls_${face} failed on the ${name} maps (${status})")
        endif()
        execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${editor_rule} ${actual}
            RESULT_VARIABLE different)
        if(different)
            execute_process(COMMAND diff ${editor_rule} ${actual} OUTPUT_VARIABLE lines)
            string(SUBSTRING "${lines}" 0 3000 lines)
            message(SEND_ERROR "${face} answers differently from TMXLoader on the ${name} "
                "maps (${expected} against ${actual}):\n${lines}")
            return()
        endif()
        message("${name}: ${face} answers as TMXLoader")
    endforeach()
endfunction()

file(MAKE_DIRECTORY ${OUT})
string(REPLACE "|" ";" FIXTURES "${FIXTURES}")
string(REPLACE "|" ";" EXAMPLES "${EXAMPLES}")
# Every face runs where no data/maps/ folder is: TMXLoader looks there
# first and the views, as the editor, only beside the file that names a
# path, so elsewhere both find the same files (tests/data/ has such a
# folder, which some hostile maps would find only through TMXLoader).
compare_faces(fixtures ${OUT} "${FIXTURES}")
if(EXAMPLES)
    compare_faces(examples ${OUT} "${EXAMPLES}")
else()
    message("The editor's examples are not installed; left out")
endif()
if(EXISTS ${REAL_MAPS}/tools/placeholders.py)
    set(scratch /tmp)
    if(DEFINED ENV{TMPDIR})
        set(scratch $ENV{TMPDIR})
    endif()
    string(RANDOM LENGTH 8 tag)
    set(copy ${scratch}/quimbara-mapcalls-${tag})
    file(COPY ${REAL_MAPS}/ DESTINATION ${copy})
    file(GLOB folders LIST_DIRECTORIES true ${copy}/[0-9]*)
    execute_process(COMMAND /usr/bin/python3 ${copy}/tools/placeholders.py ${folders}
        OUTPUT_QUIET RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        file(REMOVE_RECURSE ${copy})
        message(FATAL_ERROR "placeholders.py could not paint the real maps' pictures")
    endif()
    file(GLOB real ${copy}/[0-9]*/data/maps/*.tmx ${copy}/[0-9]*/data/maps/*.tmj)
    compare_faces(real ${copy} "${real}")
    file(REMOVE_RECURSE ${copy})
else()
    message("No real maps at ${REAL_MAPS}; left out")
endif()

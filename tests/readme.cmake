# The README's games: each C++ block that follows a line
# "<!-- readme-game: NAME -->" in README.md is cut out at configure time and
# built as the program readme-NAME against the libraries of its face, so a
# game the README shows stops the build when it stops compiling; the test
# readme_game_NAME plays it for a moment (tests/readme/run_game.py). The
# README is a configure dependency: an edit to it cuts the games again.
set(README_FILE ${PROJECT_SOURCE_DIR}/README.md)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${README_FILE})

# The libraries each face's game links, as a game outside the tree would,
# and the video driver it plays on in its test (SDL2's software renderer
# with no display, an EGL context with none, the X server of the tests).
set(README_GAME_LIBS_sdl2 Quimbara::maps Quimbara::sdl2)
set(README_GAME_LIBS_gl3 Quimbara::maps Quimbara::gl3 PkgConfig::SDL2 OpenGL::OpenGL)
set(README_GAME_LIBS_base Quimbara::base)
set(README_GAME_DRIVER_sdl2 dummy)
set(README_GAME_DRIVER_gl3 offscreen)
set(README_GAME_DRIVER_base x11)
set(README_GAME_FACES sdl2 gl3 base)

# Cuts the block after `marker` out of `text`: sets `name_var` to the game's
# name, `code_var` to its code and `rest_var` to the text after the block.
# Works on positions, never on lists, since the code holds semicolons.
function(readme_next_game text marker name_var code_var rest_var)
    string(FIND "${text}" "${marker}" at)
    if(at EQUAL -1)
        set(${name_var} "" PARENT_SCOPE)
        return()
    endif()
    string(LENGTH "${marker}" marker_length)
    math(EXPR name_at "${at} + ${marker_length}")
    string(SUBSTRING "${text}" ${name_at} -1 text)
    string(FIND "${text}" " -->" name_end)
    string(SUBSTRING "${text}" 0 ${name_end} name)
    string(FIND "${text}" "```cpp\n" open)
    if(open EQUAL -1)
        message(FATAL_ERROR "README.md: no C++ block after the game ${name}")
    endif()
    math(EXPR code_at "${open} + 7")
    string(SUBSTRING "${text}" ${code_at} -1 text)
    string(FIND "${text}" "```" close)
    string(SUBSTRING "${text}" 0 ${close} code)
    string(SUBSTRING "${text}" ${close} -1 text)
    set(${name_var} "${name}" PARENT_SCOPE)
    set(${code_var} "${code}" PARENT_SCOPE)
    set(${rest_var} "${text}" PARENT_SCOPE)
endfunction()

file(READ ${README_FILE} readme_text)
set(readme_found "")
while(TRUE)
    readme_next_game("${readme_text}" "<!-- readme-game: " game code readme_text)
    if(game STREQUAL "")
        break()
    endif()
    if(NOT DEFINED README_GAME_LIBS_${game})
        message(FATAL_ERROR "README.md: game ${game} names no face this file knows")
    endif()
    list(APPEND readme_found ${game})
    # A build of some components only builds the games of those.
    set(readme_libs_built TRUE)
    foreach(lib ${README_GAME_LIBS_${game}})
        if(NOT TARGET ${lib})
            set(readme_libs_built FALSE)
        endif()
    endforeach()
    if(NOT readme_libs_built)
        continue()
    endif()
    set(source ${CMAKE_CURRENT_BINARY_DIR}/readme/${game}.cpp)
    # Written only when changed, so an unchanged game is not built again.
    file(CONFIGURE OUTPUT ${source} CONTENT "${code}" @ONLY)
    add_executable(readme-${game} ${source})
    target_link_libraries(readme-${game} PRIVATE ${README_GAME_LIBS_${game}})
    target_compile_options(readme-${game} PRIVATE -Wall -Wextra)
    # Each game also plays for a moment on the showcase's level and quits.
    add_test(NAME readme_game_${game}
        COMMAND ${CMAKE_COMMAND} -E env SDL_VIDEODRIVER=${README_GAME_DRIVER_${game}}
            /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/readme/run_game.py
            $<TARGET_FILE:readme-${game}> ${PROJECT_SOURCE_DIR}/bin)
    set_tests_properties(readme_game_${game} PROPERTIES TIMEOUT 60 LABELS e2e)
endwhile()

# A face whose game went missing from the README would no longer be checked.
foreach(face ${README_GAME_FACES})
    if(NOT face IN_LIST readme_found)
        message(FATAL_ERROR "README.md: no game for the face ${face}")
    endif()
endforeach()

# The demo game: its loop logic as a small library (linked by the tests too)
# and the program "quimbara" that wires it to SDL.
# Built for development (scripts/run.sh runs it).
if(NOT QUIMBARA_DEVELOPMENT)
    return()
endif()
add_library(quimbara_demo_loop STATIC ${PROJECT_SOURCE_DIR}/source/demo/DemoLoop.cpp)
target_include_directories(quimbara_demo_loop PUBLIC ${PROJECT_SOURCE_DIR}/source/demo)
target_link_libraries(quimbara_demo_loop PUBLIC Quimbara::base)
target_compile_options(quimbara_demo_loop PRIVATE -Wall -Wextra)

add_executable(quimbara ${PROJECT_SOURCE_DIR}/source/demo/main.cpp)
target_link_libraries(quimbara PRIVATE quimbara_demo_loop)
target_compile_options(quimbara PRIVATE -Wall -Wextra)

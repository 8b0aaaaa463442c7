# The showcase game "showcase": one window that uses every part of the base.
# It reads its data by paths relative to the working directory, which must be
# bin/ (scripts/run.sh showcase starts it there).
# Built for development.
if(NOT QUIMBARA_DEVELOPMENT)
    return()
endif()
add_executable(showcase
    ${PROJECT_SOURCE_DIR}/examples/showcase/main.cpp
    ${PROJECT_SOURCE_DIR}/examples/showcase/Actors.cpp
    ${PROJECT_SOURCE_DIR}/examples/showcase/Panel.cpp)
target_link_libraries(showcase PRIVATE Quimbara::base)
target_compile_options(showcase PRIVATE -Wall -Wextra)

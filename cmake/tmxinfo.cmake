# tmxinfo: reads a map with TMXReader and writes it in the map editor's JSON
# map format, so the reader can be compared with the editor's own export
# (tests/tmxinfo.cmake, scripts/compare-json.sh).
if(NOT QUIMBARA_WITH_tools)
    return()
endif()
include(GNUInstallDirs)
find_package(nlohmann_json 3 REQUIRED)

add_executable(tmxinfo
    ${PROJECT_SOURCE_DIR}/source/tools/tmxinfo/main.cpp
    ${PROJECT_SOURCE_DIR}/source/tools/tmxinfo/MapJson.cpp
    ${PROJECT_SOURCE_DIR}/source/tools/tmxinfo/WorldJson.cpp)
target_link_libraries(tmxinfo PRIVATE quimbara_maps nlohmann_json::nlohmann_json)
target_compile_options(tmxinfo PRIVATE -Wall -Wextra)

install(TARGETS tmxinfo RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

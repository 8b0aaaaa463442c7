# Quimbara::maptext: the map painter's text setter (include/maptext/),
# which sets a map's text objects with Quimbara::text; every face that
# draws text objects links it and hands its painter a setter.
add_library(quimbara_maptext ${QUIMBARA_MAPTEXT_SOURCES})
add_library(Quimbara::maptext ALIAS quimbara_maptext)
target_include_directories(quimbara_maptext PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include/maptext>
    $<INSTALL_INTERFACE:include/quimbara/maptext>)
target_link_libraries(quimbara_maptext PUBLIC quimbara_text quimbara_maps)
target_compile_options(quimbara_maptext PRIVATE -Wall -Wextra)
set_target_properties(quimbara_maptext PROPERTIES POSITION_INDEPENDENT_CODE ON)

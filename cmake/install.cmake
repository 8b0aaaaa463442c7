# Installation of the game base for other projects: the library, its public
# headers, the data a game may reuse, a CMake package (find_package(Quimbara)
# gives Quimbara::base and QUIMBARA_DATA_DIR) and a pkg-config file
# (quimbara.pc, whose `datadir` variable names the same data folder). Everything is relative to the install prefix,
# so `cmake --install <build> --prefix <dir>` may pick any directory.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(QUIMBARA_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Quimbara)
set(QUIMBARA_DATA_DIR ${CMAKE_INSTALL_DATADIR}/quimbara)

# The exported target is Quimbara::base, the same name the build tree uses.
set_target_properties(quimbara_base PROPERTIES EXPORT_NAME base)

# A sanitized static library needs the sanitizer runtime in every program that
# links it; saying so on the target keeps consumers of such a build linkable.
if(QUIMBARA_SANITIZE)
    target_link_options(quimbara_base INTERFACE -fsanitize=address,undefined)
    set(QUIMBARA_PC_SANITIZE_LIBS " -fsanitize=address,undefined")
else()
    set(QUIMBARA_PC_SANITIZE_LIBS "")
endif()

install(TARGETS quimbara_base EXPORT QuimbaraTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Headers keep their layout under include/quimbara/, which is what the
# target's install-side include directories name.
install(DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/include/
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/quimbara
    FILES_MATCHING PATTERN "*.h")

# Data a game may use as it is, in the layout of bin/data/: the glyph sheet
# of the README's CFont example and the dog of its CSprite example (a
# stand-in sprite until a game has its own).
install(FILES
    ${CMAKE_CURRENT_SOURCE_DIR}/bin/data/img/font8x8.png
    ${CMAKE_CURRENT_SOURCE_DIR}/bin/data/img/char9.png
    DESTINATION ${QUIMBARA_DATA_DIR}/img)

install(EXPORT QuimbaraTargets
    NAMESPACE Quimbara::
    FILE QuimbaraTargets.cmake
    DESTINATION ${QUIMBARA_CMAKE_DIR})

configure_package_config_file(
    ${CMAKE_CURRENT_LIST_DIR}/QuimbaraConfig.cmake.in
    ${CMAKE_CURRENT_BINARY_DIR}/QuimbaraConfig.cmake
    INSTALL_DESTINATION ${QUIMBARA_CMAKE_DIR}
    PATH_VARS QUIMBARA_DATA_DIR)
write_basic_package_version_file(
    ${CMAKE_CURRENT_BINARY_DIR}/QuimbaraConfigVersion.cmake
    VERSION ${PROJECT_VERSION}
    COMPATIBILITY SameMajorVersion)
install(FILES
    ${CMAKE_CURRENT_BINARY_DIR}/QuimbaraConfig.cmake
    ${CMAKE_CURRENT_BINARY_DIR}/QuimbaraConfigVersion.cmake
    DESTINATION ${QUIMBARA_CMAKE_DIR})

# pkg-config: the file finds its prefix from its own location. zlib, zstd and
# simdjson are only needed on the link line while the library is static.
get_target_property(QUIMBARA_LIBRARY_TYPE quimbara_base TYPE)
if(QUIMBARA_LIBRARY_TYPE STREQUAL "STATIC_LIBRARY")
    set(QUIMBARA_PC_REQUIRES "sdl SDL_image tinyxml gl zlib libzstd simdjson")
    set(QUIMBARA_PC_REQUIRES_PRIVATE "")
else()
    set(QUIMBARA_PC_REQUIRES "sdl SDL_image tinyxml gl")
    set(QUIMBARA_PC_REQUIRES_PRIVATE "zlib libzstd simdjson")
endif()
set(QUIMBARA_PC_DIR ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
if(IS_ABSOLUTE "${QUIMBARA_PC_DIR}")
    set(QUIMBARA_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
    file(RELATIVE_PATH QUIMBARA_PC_UP "/root/${QUIMBARA_PC_DIR}" "/root")
    string(REGEX REPLACE "/$" "" QUIMBARA_PC_UP "${QUIMBARA_PC_UP}")
    set(QUIMBARA_PC_PREFIX "\${pcfiledir}/${QUIMBARA_PC_UP}")
endif()
configure_file(${CMAKE_CURRENT_LIST_DIR}/quimbara.pc.in
    ${CMAKE_CURRENT_BINARY_DIR}/quimbara.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/quimbara.pc DESTINATION ${QUIMBARA_PC_DIR})

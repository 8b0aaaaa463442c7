# A Debian package of what `cmake --install` installs (the libraries of the
# components built, their headers, CMake package and .pc files, the tools and
# the data), made by CPack from the build tree:
#
#   cpack --config <build>/CPackConfig.cmake -B <out>   # <out>/quimbara_<version>_<arch>.deb
#
# It installs under /usr. It depends on the development packages of the
# libraries its components link (cmake/lists/components.cmake), since a game
# built against static libraries links those too, and, through
# dpkg-shlibdeps, on the shared libraries the tools load.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quimbara)
set(CPACK_PACKAGE_VENDOR "Quimbara")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "2D game base with TMX tile maps: static libraries, headers, tools and data")
set(CPACK_PACKAGE_CONTACT "Quimbara developers <quimbara@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libdevel)

set(QUIMBARA_DEBIAN_DEPENDS)
foreach(component IN LISTS QUIMBARA_BUILD_COMPONENTS)
    list(APPEND QUIMBARA_DEBIAN_DEPENDS ${QUIMBARA_DEBIAN_${component}})
endforeach()
list(REMOVE_DUPLICATES QUIMBARA_DEBIAN_DEPENDS)
list(JOIN QUIMBARA_DEBIAN_DEPENDS ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
if(QUIMBARA_WITH_tools)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

include(CPack)

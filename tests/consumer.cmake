# Builds and runs projects outside the tree (tests/consumer/,
# tests/consumer-components/) against the base as a game gets it: installed
# into a scratch prefix inside the build tree (install_consumer), or
# unpacked from the build's Debian package (package_deb_consumer).
find_program(QUIMBARA_PKG_CONFIG NAMES pkg-config REQUIRED)
set(consumer_arguments
    -DBUILD_DIR=${PROJECT_BINARY_DIR}
    -DCONFIG=$<CONFIG>
    -DCONSUMER_DIR=${CMAKE_CURRENT_SOURCE_DIR}/consumer
    -DDATA_DIR=${CMAKE_CURRENT_SOURCE_DIR}
    -DCXX=${CMAKE_CXX_COMPILER}
    -DCXXFLAGS=${CMAKE_CXX_FLAGS}
    -DGENERATOR=${CMAKE_GENERATOR}
    -DPKG_CONFIG=${QUIMBARA_PKG_CONFIG})
add_test(NAME install_consumer
    COMMAND ${CMAKE_COMMAND} ${consumer_arguments}
        -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/consumer
        -P ${CMAKE_CURRENT_SOURCE_DIR}/consumer/run.cmake)
add_test(NAME package_deb_consumer
    COMMAND ${CMAKE_COMMAND} ${consumer_arguments}
        -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/consumer-deb
        -DPACKAGE_CONFIG=${PROJECT_BINARY_DIR}/CPackConfig.cmake
        -DCPACK=${CMAKE_CPACK_COMMAND}
        -P ${CMAKE_CURRENT_SOURCE_DIR}/consumer/run.cmake)
# Each compiles every installed header on its own, twice: minutes on a busy machine.
set_tests_properties(install_consumer package_deb_consumer PROPERTIES TIMEOUT 900 LABELS package)

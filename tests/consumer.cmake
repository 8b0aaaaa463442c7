# Installs the base into a scratch prefix inside the build tree and builds and
# runs a project outside the tree against it (tests/consumer/).
find_program(QUIMBARA_PKG_CONFIG NAMES pkg-config REQUIRED)
add_test(NAME install_consumer
    COMMAND ${CMAKE_COMMAND}
        -DBUILD_DIR=${PROJECT_BINARY_DIR}
        -DCONFIG=$<CONFIG>
        -DWORK_DIR=${CMAKE_CURRENT_BINARY_DIR}/consumer
        -DCONSUMER_DIR=${CMAKE_CURRENT_SOURCE_DIR}/consumer
        -DDATA_DIR=${CMAKE_CURRENT_SOURCE_DIR}
        -DCXX=${CMAKE_CXX_COMPILER}
        -DCXXFLAGS=${CMAKE_CXX_FLAGS}
        -DGENERATOR=${CMAKE_GENERATOR}
        -DPKG_CONFIG=${QUIMBARA_PKG_CONFIG}
        -P ${CMAKE_CURRENT_SOURCE_DIR}/consumer/run.cmake)
set_tests_properties(install_consumer PROPERTIES TIMEOUT 300 LABELS package)

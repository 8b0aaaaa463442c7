# The web map viewer's zip reader is plain C++ over zlib: its test runs on
# the desktop with the other unit tests.
target_sources(test_ZipArchive PRIVATE ${PROJECT_SOURCE_DIR}/web/viewer/ZipArchive.cpp)
target_include_directories(test_ZipArchive PRIVATE ${PROJECT_SOURCE_DIR}/web/viewer)
target_link_libraries(test_ZipArchive PRIVATE PkgConfig::ZLIB)

# How the viewer tells and finds the chosen files, also plain C++.
target_sources(test_ChosenFiles PRIVATE ${PROJECT_SOURCE_DIR}/web/viewer/ChosenFiles.cpp)
target_include_directories(test_ChosenFiles PRIVATE ${PROJECT_SOURCE_DIR}/web/viewer)
target_link_libraries(test_ChosenFiles PRIVATE PkgConfig::SIMDJSON)

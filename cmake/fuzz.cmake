# libFuzzer targets under fuzz/, built only in a configuration of their own:
#   cmake -S . -B build-fuzz -DQUIMBARA_FUZZ=ON \
#         -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
# The base is then compiled with coverage instrumentation and AddressSanitizer
# plus UndefinedBehaviorSanitizer, so every fault the fuzzers reach inside it
# stops the run. scripts/fuzz.sh configures, builds and runs them.
option(QUIMBARA_FUZZ "Build the libFuzzer targets under fuzz/ (clang only)" OFF)

if(QUIMBARA_FUZZ)
    if(NOT QUIMBARA_WITH_base)
        message(FATAL_ERROR "QUIMBARA_FUZZ needs the base component")
    endif()
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "QUIMBARA_FUZZ needs clang (-DCMAKE_CXX_COMPILER=clang++)")
    endif()

    set(QUIMBARA_FUZZ_SANITIZERS
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    foreach(library quimbara_painter quimbara_maps quimbara_base)
        target_compile_options(${library} PRIVATE -fsanitize=fuzzer-no-link
            ${QUIMBARA_FUZZ_SANITIZERS})
    endforeach()
    target_link_options(quimbara_base INTERFACE -fsanitize=address,undefined)

    # The tests' field-by-field model comparison serves the fuzzers too.
    add_library(fuzz_support STATIC ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/FuzzSupport.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/TmxFiles.cpp ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/ModelWalk.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/ReadBothWays.cpp
        ${CMAKE_CURRENT_SOURCE_DIR}/tests/support/ModelCompare.cpp)
    # The fuzzers also check the library's internal steps (how XML documents
    # are prepared and parsed), so they see its private headers.
    target_include_directories(fuzz_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/fuzz
        ${CMAKE_CURRENT_SOURCE_DIR}/source/maps/readers ${CMAKE_CURRENT_SOURCE_DIR}/tests/support)
    target_compile_options(fuzz_support PUBLIC ${QUIMBARA_FUZZ_SANITIZERS} PRIVATE -Wall -Wextra)
    # zlib and zstd make well-formed compressed layers for the structured
    # TMX target.
    target_link_libraries(fuzz_support PUBLIC quimbara_base quimbara_gl_window PkgConfig::ZLIB
        PkgConfig::ZSTD)

    # Every fuzz/fuzz_<name>.cpp is one fuzzer executable, fuzz_<name>.
    file(GLOB FUZZ_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/fuzz_*.cpp)
    foreach(source ${FUZZ_SOURCES})
        get_filename_component(name ${source} NAME_WE)
        add_executable(${name} ${source})
        target_compile_options(${name} PRIVATE -fsanitize=fuzzer -Wall -Wextra)
        target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
        target_link_libraries(${name} PRIVATE fuzz_support)
    endforeach()

    # The map viewer's zip reader is compiled into its target from web/.
    target_sources(fuzz_ZipArchive PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/web/viewer/ZipArchive.cpp)
    target_include_directories(fuzz_ZipArchive PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/web/viewer)
endif()

# The benchmark program quimbara_bench (bench/*.cpp, Google Benchmark): each
# case times the base against a reference on the same machine in the same run.
# It is built with everything else but never registered as a test; run it
# through scripts/bench.sh, which builds in Release first. Sanitized and
# fuzzing builds leave it out: their timings would mean nothing.
option(QUIMBARA_BUILD_BENCH "Build the benchmark program" ON)

find_package(benchmark QUIET)
find_package(OpenSSL QUIET COMPONENTS Crypto)
# pugixml parses the reference TMX loads (bench/bench_tmx.cpp).
find_package(pugixml QUIET)

if(QUIMBARA_BUILD_BENCH AND NOT QUIMBARA_FUZZ AND NOT QUIMBARA_SANITIZE)
    if(NOT benchmark_FOUND OR NOT OpenSSL_FOUND OR NOT pugixml_FOUND)
        message(STATUS "Benchmarks skipped: Google Benchmark, OpenSSL or pugixml not found")
    else()
        file(GLOB BENCH_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/bench/*.cpp)
        add_executable(quimbara_bench ${BENCH_SOURCES})
        target_link_libraries(quimbara_bench PRIVATE
            Quimbara::base Quimbara::gl3 quimbara_gl_window benchmark::benchmark OpenSSL::Crypto PkgConfig::ZLIB
            PkgConfig::ZSTD pugixml::pugixml)
        target_compile_options(quimbara_bench PRIVATE -Wall -Wextra)
    endif()
endif()

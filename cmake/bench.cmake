# The benchmark programs quimbara_bench (bench/*.cpp, Google Benchmark) and
# quimbara_bench_sdl2 (bench/sdl2/*.cpp, SDL2's renderer): each case times
# the base against a reference on the same machine in the same run. They are
# built by development builds but never registered as tests; run them through
# scripts/bench.sh, which builds in Release first. Sanitized and
# fuzzing builds leave it out: their timings would mean nothing.
cmake_dependent_option(QUIMBARA_BUILD_BENCH "Build the benchmark programs (development builds)" ON
    "QUIMBARA_DEVELOPMENT" OFF)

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

        # The SDL2 cases (bench/sdl2/) in a program of their own: SDL2 and
        # SDL 1.2 cannot share a process. The same main and shared pieces
        # make the same table; the level it scrolls over is made by
        # scripts/make_bench_fixtures.py when the work directory lacks it.
        file(GLOB BENCH_SDL2_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/bench/sdl2/*.cpp)
        add_executable(quimbara_bench_sdl2 ${BENCH_SDL2_SOURCES}
            ${CMAKE_CURRENT_SOURCE_DIR}/bench/main.cpp
            ${CMAKE_CURRENT_SOURCE_DIR}/bench/BenchSupport.cpp)
        target_include_directories(quimbara_bench_sdl2 PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/bench)
        target_link_libraries(quimbara_bench_sdl2 PRIVATE
            Quimbara::sdl2 benchmark::benchmark PkgConfig::ZLIB)
        target_compile_definitions(quimbara_bench_sdl2 PRIVATE
            BENCH_FIXTURE_SCRIPT="${CMAKE_CURRENT_SOURCE_DIR}/scripts/make_bench_fixtures.py")
        target_compile_options(quimbara_bench_sdl2 PRIVATE -Wall -Wextra)
    endif()
endif()

#ifndef BENCH_BENCHSUPPORT_H
#define BENCH_BENCHSUPPORT_H

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

// Shared pieces of the benchmark program: the table of compared cases, the
// peak-memory probes, a real OpenGL context, standard output sent to
// /dev/null, and writers for the generated input files.
//
// Every case is a pair of Google Benchmark runs named "<case>/ours" and
// "<case>/ref": the base's code and a reference doing the same job with
// public code (or only the steps no implementation can skip). The program
// prints one table with both times and their ratio against the case's target.
// Inputs are generated into the work directory, which is also the current
// directory while the benchmarks run (the TMX loader opens "data/maps/...").
namespace bench {

// One compared pair: ours must take at most maxRatio times the reference.
// Times are processor time, which other programs on a busy machine disturb
// far less than the wall clock: the benchmark thread's, or for drawing the
// whole process's, since the renderer rasterises in threads of its own.
struct Case {
    std::string name;       // benchmark names are name + "/ours" and name + "/ref"
    std::string reference;  // what the reference does, for the legend
    double maxRatio;
    bool allThreads = false;
    double minSeconds = 0;  // per repetition, when more than the default is needed
};

using BenchFn = std::function<void(benchmark::State&)>;

// Registers a case for the table and its two benchmarks. Returns true so
// that it can initialise a static.
bool addCase(const Case& c, BenchFn ours, BenchFn ref);
const std::vector<Case>& cases();

// A peak-memory probe: each side runs once in a fresh child process and the
// growth of its resident set over the run is reported beside the case.
struct PeakProbe {
    std::string caseName;
    bool needsGL;
    std::function<void()> prepare;  // makes the inputs; runs before the baseline
    std::function<void()> ours;
    std::function<void()> ref;
};
bool addPeakProbe(const PeakProbe& p);
const std::vector<PeakProbe>& peakProbes();

// Runs one side of a probe in this process and returns the growth of the
// resident set in KiB (peak during the run minus the size before it).
long measurePeakHere(const PeakProbe& probe, bool oursSide);

// Opens the 1024 x 768 OpenGL window once (the demo's size and projection:
// origin top-left, y down). False, with SDL's error on stderr, without one.
bool openGL();
// The renderer's name once openGL() has succeeded, empty before.
const std::string& glRenderer();

// Points file descriptor 1 at /dev/null while alive, so that what the code
// under test prints is formatted and written but not shown.
class SilentStdout {
public:
    SilentStdout();
    ~SilentStdout();
    SilentStdout(const SilentStdout&) = delete;
    SilentStdout& operator=(const SilentStdout&) = delete;

private:
    int savedFd;
};

// Writes a whole file (through a temporary name, so a reader never sees a
// half-written one). False on any write error.
bool writeFile(const std::string& path, const std::string& bytes);
bool fileExists(const std::string& path);
// Reads a whole file; empty when it cannot be read.
std::string readFile(const std::string& path);

// Writes an 8-bit RGBA PNG of w x h pixels from `rgba` (w * h * 4 bytes).
bool writePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba);

// A w x h RGBA picture with a distinct colour per cell of `cell` pixels,
// handy as a tile sheet.
std::vector<uint8_t> checkerPixels(int w, int h, int cell);

// A small deterministic generator (xorshift), so inputs are the same on
// every run and machine.
class Random {
public:
    explicit Random(uint32_t seed) : state(seed ? seed : 1) {}
    uint32_t next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    // Uniform in [lo, hi].
    int between(int lo, int hi) { return lo + static_cast<int>(next() % uint32_t(hi - lo + 1)); }

private:
    uint32_t state;
};

}  // namespace bench

#endif

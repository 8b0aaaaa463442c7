#ifndef BENCH_BENCHSUPPORT_H
#define BENCH_BENCHSUPPORT_H

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Shared pieces of the benchmark program: the compared cases and how a pair
// is timed, peak memory, a real OpenGL context, standard output sent to
// /dev/null, and writers for the generated input files.
//
// Every case compares the base's code ("ours") with a reference doing the
// same job with public code, or only the steps no implementation can skip.
// The two run in alternation, a batch of one and then a batch of the other,
// and each pair of batches gives one ratio: whatever else the machine is
// doing at that moment slows both alike, so the median ratio holds on a busy
// machine where separate runs would not. Times are processor time, which
// other programs disturb far less than the wall clock.
//
// Inputs are generated into the work directory, which is also the current
// directory while the benchmarks run (the TMX loader opens "data/maps/...").
namespace bench {

enum class Clock {
    THREAD,   // the benchmark thread's processor time
    PROCESS,  // all threads': the renderer rasterises in threads of its own
};

// One compared pair: ours must take at most maxRatio times the reference.
struct Case {
    std::string name;
    std::string reference;  // what is compared, for the legend under the table
    double maxRatio = 1.0;
    Clock clock = Clock::THREAD;
    double minSeconds = 0;  // per repetition, when more than the default is needed
    bool quiet = false;     // the code under test prints: send it to /dev/null
    bool measurePeak = false;

    // Makes the inputs (files, data in memory); runs no operation. Returns
    // an empty string when ready, else what went wrong.
    std::function<std::string()> inputs;
    // Runs each side once to check it does the job; empty string when it does.
    std::function<std::string()> check;
    // One operation of each side.
    std::function<void()> ours;
    std::function<void()> ref;
    // Untimed, after every operation of either side (may be empty).
    std::function<void()> settle;
    // What the peak memory figure runs of each side once, when one
    // operation is not the whole job (one frame of a walk): empty for one
    // operation.
    std::function<void()> peakOurs, peakRef;
    // Figures of the case's own, read after the timed pairs and reported as
    // counters with the times (may be empty).
    std::function<std::vector<std::pair<std::string, double>>()> figures;
};

// Registers a case and its benchmark. Returns true so that it can initialise
// a static.
bool addCase(const Case& c);
const std::deque<Case>& cases();

// What one run of a case's benchmark measured, in its counters: the median
// time of one operation of each side, in ns, and the median of the ratios of
// the pairs.
constexpr const char* kOursNs = "ours_ns";
constexpr const char* kRefNs = "ref_ns";
constexpr const char* kRatio = "ratio";

// Runs one side of a case once in this process, after making its inputs, and
// returns the growth of the resident set in KiB (peak during the run minus
// the size before it); -1 when it cannot be measured.
long measurePeakHere(const Case& c, bool oursSide);

// Opens the 1024 x 768 OpenGL window once (the demo's size and projection:
// origin top-left, y down). False, with SDL's error on stderr, without one.
bool openGL();
// Every pixel of that window as RGBA, bottom row first, once what was drawn
// is finished: for the checks that two loops draw the same picture.
std::vector<unsigned char> readWindow();
// The renderer's name once openGL() has succeeded, empty before (and in the
// SDL2 program, which opens no OpenGL window).
const std::string& glRenderer();
void setGlRenderer(const std::string& name);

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

// The resident set of this process now, in KiB; -1 when unknown.
long residentKiB();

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

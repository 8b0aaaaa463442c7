#include "BenchSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <zlib.h>

namespace bench {

// ---- Cases -------------------------------------------------------------------

// A function-local static: the registrations run from other files' static
// initialisers, in an order the language leaves open. A deque, so that the
// cases stay where they are while later ones are added.
static std::deque<Case>& caseList() {
    static std::deque<Case> list;
    return list;
}

const std::deque<Case>& cases() { return caseList(); }

static double nowNs(Clock clock) {
    timespec ts;
    clock_gettime(clock == Clock::THREAD ? CLOCK_THREAD_CPUTIME_ID : CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e9 + ts.tv_nsec;
}

// Time of one operation, averaged over a batch of `count`. With something
// to do after each operation, each one is timed alone and that is left out.
static double timeBatch(const Case& c, const std::function<void()>& op, int count) {
    if (!c.settle) {
        const double start = nowNs(c.clock);
        for (int i = 0; i < count; ++i) op();
        return (nowNs(c.clock) - start) / count;
    }
    double total = 0;
    for (int i = 0; i < count; ++i) {
        const double start = nowNs(c.clock);
        op();
        total += nowNs(c.clock) - start;
        c.settle();
    }
    return total / count;
}

static double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// A batch lasts about a millisecond, so that reading the clock costs
// nothing next to it, even for operations of a few microseconds.
static int batchSize(const Case& c) {
    const double once = timeBatch(c, c.ours, 1);
    return once >= 1e6 ? 1 : static_cast<int>(std::min(1e6 / std::max(once, 1.0), 1e5)) + 1;
}

// One benchmark iteration is a pair of batches; the side that goes first
// alternates, so that neither always finds the caches as the other left them.
static void runPair(benchmark::State& state, const Case& c) {
    std::string problem = c.inputs ? c.inputs() : "";
    std::optional<SilentStdout> quiet;
    if (c.quiet) quiet.emplace();
    if (problem.empty() && c.check) problem = c.check();
    if (!problem.empty()) return state.SkipWithError(problem.c_str());

    const int count = batchSize(c);
    std::vector<double> ours, ref, ratios;
    bool oursFirst = true;
    for (auto _ : state) {
        double o, r;
        if (oursFirst) {
            o = timeBatch(c, c.ours, count);
            r = timeBatch(c, c.ref, count);
        } else {
            r = timeBatch(c, c.ref, count);
            o = timeBatch(c, c.ours, count);
        }
        oursFirst = !oursFirst;
        ours.push_back(o);
        ref.push_back(r);
        ratios.push_back(o / r);
    }
    state.counters[kOursNs] = median(ours);
    state.counters[kRefNs] = median(ref);
    state.counters[kRatio] = median(ratios);
    if (c.figures)
        for (const auto& figure : c.figures()) state.counters[figure.first] = figure.second;
}

bool addCase(const Case& c) {
    caseList().push_back(c);
    const Case* stored = &caseList().back();
    benchmark::internal::Benchmark* b = benchmark::RegisterBenchmark(
        c.name.c_str(), [stored](benchmark::State& state) { runPair(state, *stored); });
    if (c.minSeconds > 0) b->MinTime(c.minSeconds);
    return true;
}

// ---- Peak memory ------------------------------------------------------------

// One "Vm...:  <n> kB" line of /proc/self/status, in KiB; -1 when missing.
static long statusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const size_t len = std::strlen(field);
    while (std::getline(status, line)) {
        if (line.compare(0, len, field) == 0 && line.size() > len && line[len] == ':')
            return std::strtol(line.c_str() + len + 1, nullptr, 10);
    }
    return -1;
}

// Writing 5 to clear_refs sets the peak resident size back to the current
// one, so the peak read afterwards belongs to the run alone.
static bool resetPeak() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}

long residentKiB() { return statusKiB("VmRSS"); }

// The check is not run first: memory it freed could be reused by the run
// and hide part of the run's growth.
long measurePeakHere(const Case& c, bool oursSide) {
    if (c.inputs && !c.inputs().empty()) return -1;
    const long before = statusKiB("VmRSS");
    if (!resetPeak()) return -1;
    {
        SilentStdout quiet;
        const std::function<void()>& whole = oursSide ? c.peakOurs : c.peakRef;
        if (whole)
            whole();
        else
            (oursSide ? c.ours : c.ref)();
    }
    const long peak = statusKiB("VmHWM");
    return (before < 0 || peak < 0) ? -1 : peak - before;
}

// ---- Renderer name -----------------------------------------------------------

static std::string& rendererName() {
    static std::string name;
    return name;
}

const std::string& glRenderer() { return rendererName(); }

void setGlRenderer(const std::string& name) { rendererName() = name; }

// ---- Standard output --------------------------------------------------------

// Both C stdio and std::cout are flushed on each switch, so nothing written
// before lands in /dev/null and nothing written during the run leaks out.
SilentStdout::SilentStdout() : savedFd(-1) {
    std::cout.flush();
    std::fflush(stdout);
    savedFd = dup(1);
    const int devNull = open("/dev/null", O_WRONLY);
    if (devNull >= 0) {
        dup2(devNull, 1);
        close(devNull);
    }
}

SilentStdout::~SilentStdout() {
    std::cout.flush();
    std::fflush(stdout);
    if (savedFd >= 0) {
        dup2(savedFd, 1);
        close(savedFd);
    }
}

// ---- Files ------------------------------------------------------------------

bool writeFile(const std::string& path, const std::string& bytes) {
    const std::string partial = path + ".partial";
    std::FILE* f = std::fopen(partial.c_str(), "wb");
    if (f == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const bool closed = std::fclose(f) == 0;
    return written && closed && std::rename(partial.c_str(), path.c_str()) == 0;
}

bool fileExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// ---- PNG --------------------------------------------------------------------

static void putBigEndian32(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v >> 24));
    out.push_back(static_cast<char>(v >> 16));
    out.push_back(static_cast<char>(v >> 8));
    out.push_back(static_cast<char>(v));
}

// A chunk is its length, its type, its data and a CRC over type and data.
static void putChunk(std::string& out, const char* type, const std::string& data) {
    putBigEndian32(out, static_cast<uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    out += typed;
    putBigEndian32(out, static_cast<uint32_t>(
                            crc32(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size())));
}

bool writePng(const std::string& path, int w, int h, const std::vector<uint8_t>& rgba) {
    if (w <= 0 || h <= 0 || rgba.size() != static_cast<size_t>(w) * h * 4) return false;
    // Each row is preceded by its filter type, 0 (none).
    std::string raw;
    raw.reserve(static_cast<size_t>(h) * (w * 4 + 1));
    for (int y = 0; y < h; ++y) {
        raw.push_back('\0');
        raw.append(reinterpret_cast<const char*>(&rgba[static_cast<size_t>(y) * w * 4]), w * 4);
    }
    uLongf packedSize = compressBound(raw.size());
    std::string packed(packedSize, '\0');
    if (compress(reinterpret_cast<Bytef*>(&packed[0]), &packedSize,
                 reinterpret_cast<const Bytef*>(raw.data()), raw.size()) != Z_OK)
        return false;
    packed.resize(packedSize);

    std::string header;
    putBigEndian32(header, static_cast<uint32_t>(w));
    putBigEndian32(header, static_cast<uint32_t>(h));
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, no filter/interlace

    std::string png("\x89PNG\r\n\x1a\n", 8);
    putChunk(png, "IHDR", header);
    putChunk(png, "IDAT", packed);
    putChunk(png, "IEND", "");
    return writeFile(path, png);
}

std::vector<uint8_t> checkerPixels(int w, int h, int cell) {
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &rgba[(static_cast<size_t>(y) * w + x) * 4];
            const int cx = x / cell, cy = y / cell;
            p[0] = static_cast<uint8_t>(cx * 37);
            p[1] = static_cast<uint8_t>(cy * 53);
            p[2] = static_cast<uint8_t>((cx + cy) * 11 + x % cell);
            p[3] = 255;
        }
    }
    return rgba;
}

}  // namespace bench

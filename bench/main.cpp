// The benchmark program: runs every case (the base's code and its reference
// in alternation), then measures peak memory where a case asks for it, and
// prints one table.
//
// Own options (the others are Google Benchmark's, e.g. --benchmark_filter):
//   --workdir=DIR   where the generated inputs go (default: a fresh directory
//                   under $TMPDIR, removed at the end)
//   --no-peak       skip the peak-memory measurements
//   --peak=CASE:ours|ref   (internal) run one side once and print its KiB
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

namespace {

// ---- Options ----------------------------------------------------------------

struct Options {
    // Empty until enterWorkDir fills it in, and an absolute path from then on.
    std::string workDir;
    // Set only when enterWorkDir made a fresh temporary directory; main deletes the directory at
    // the end only in that case, so one named with --workdir= is kept.
    bool ownWorkDir = false;
    bool peaks = true;
    std::string peakChild;  // "CASE:ours" or "CASE:ref" in a child
    // Pointers into argv and into parseOptions' static arrays; nothing here owns the characters.
    std::vector<char*> benchmarkArgs;
};

// Leaves value untouched when the prefix does not match. For "--workdir=/tmp/b" and the prefix
// "--workdir=" the value becomes "/tmp/b"; with nothing after the "=" it still matches and gives
// an empty value.
bool takeValue(const char* arg, const char* prefix, std::string& value) {
    const size_t len = std::strlen(prefix);
    if (std::strncmp(arg, prefix, len) != 0) return false;
    value = arg + len;
    return true;
}

// Our own options are taken out; Google Benchmark gets the rest, after
// defaults: three repetitions of every case in random order, so that each
// case is sampled at three moments of the run.
Options parseOptions(int argc, char** argv) {
    // Static and writable, because benchmarkArgs keeps char* pointers to these after the function
    // returns.
    static char repetitions[] = "--benchmark_repetitions=3";
    static char interleave[] = "--benchmark_enable_random_interleaving=true";
    static char minTime[] = "--benchmark_min_time=1";
    Options o;
    // The program name comes first, as in any argv. The defaults stand before the user's
    // arguments, so that the same flag given on the command line is parsed later and wins.
    o.benchmarkArgs = {argv[0], repetitions, interleave, minTime};
    for (int i = 1; i < argc; ++i) {
        std::string value;
        if (takeValue(argv[i], "--workdir=", value))
            o.workDir = value;
        else if (takeValue(argv[i], "--peak=", value))
            o.peakChild = value;
        else if (std::strcmp(argv[i], "--no-peak") == 0)
            o.peaks = false;
        else
            o.benchmarkArgs.push_back(argv[i]);
    }
    return o;
}

// Moves the whole process into the work directory, so the cases' relative paths such as
// data/maps/... land there. It has to run before any case makes its inputs.
bool enterWorkDir(Options& o) {
    namespace fs = std::filesystem;
    std::error_code error;
    if (o.workDir.empty()) {
        std::string pattern = (fs::temp_directory_path(error) / "quimbara-bench-XXXXXX").string();
        // mkdtemp overwrites the XXXXXX in place, hence the mutable string.
        if (mkdtemp(&pattern[0]) == nullptr) return false;
        o.workDir = pattern;
        o.ownWorkDir = true;
    }
    fs::create_directories(fs::path(o.workDir) / "data" / "maps", error);
    // Made absolute before chdir: peakInChild passes this path to a child that starts inside the
    // directory, where a relative path would resolve to a different place.
    o.workDir = fs::absolute(o.workDir, error).string();
    return chdir(o.workDir.c_str()) == 0;
}

// ---- Collecting the runs ----------------------------------------------------

// Per case, one entry per repetition.
struct Results {
    // The three vectors grow together, so entry i of each comes from the same repetition.
    std::vector<double> oursNs, refNs, ratio;
    // One failed repetition is enough to fill this, and printTable then shows the whole case as an
    // error even if other repetitions were measured.
    std::string error;
};

double counter(const benchmark::BenchmarkReporter::Run& run, const char* name) {
    const auto found = run.counters.find(name);
    return found == run.counters.end() ? 0 : static_cast<double>(found->second);
}

// Shows Google Benchmark's usual progress lines on stderr and keeps what
// every repetition measured.
class CollectingReporter : public benchmark::ConsoleReporter {
public:
    CollectingReporter() : ConsoleReporter(OO_Tabular) {
        // Progress goes to stderr so that stdout carries only the final table.
        SetOutputStream(&std::cerr);
        SetErrorStream(&std::cerr);
    }

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            // With repetitions Google Benchmark also reports aggregates such as the mean and the
            // standard deviation; taken in here, they would count as further repetitions.
            if (run.run_type != Run::RT_Iteration) continue;
            Results& r = results[run.run_name.function_name];
            if (run.error_occurred) {
                r.error = run.error_message;
                continue;
            }
            r.oursNs.push_back(counter(run, bench::kOursNs));
            r.refNs.push_back(counter(run, bench::kRefNs));
            r.ratio.push_back(counter(run, bench::kRatio));
        }
    }

    std::map<std::string, Results> results;
};

// Takes a copy, since it sorts. The input must not be empty: printTable checks ratio first, and
// the other two vectors have the same length. {1.1, 0.9, 1.0} gives 1.0, and {1.0, 2.0} gives 1.5.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// ---- Peak memory ------------------------------------------------------------

// Runs this program again as "--peak=CASE:SIDE" and reads the KiB it prints:
// a fresh process, whose memory holds nothing of the earlier cases.
long peakInChild(const std::string& self, const Options& o, const std::string& caseName) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        // The child's stdout becomes the pipe, while its stderr stays the terminal's, so its error
        // messages still show.
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        const std::string work = "--workdir=" + o.workDir, peak = "--peak=" + caseName;
        execl(self.c_str(), self.c_str(), work.c_str(), peak.c_str(), static_cast<char*>(nullptr));
        // Reached only if execl fails. The non-zero status makes the parent return -1, and _exit
        // keeps the forked copy from running the parent's exit handlers.
        _exit(127);
    }
    // Without this the parent would itself hold a write end open, and the read loop below would
    // never see the end of the data.
    close(fds[1]);
    std::string out;
    char buf[256];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    // Waiting comes after reading to the end, so a child can't block on a full pipe. A failed fork
    // also ends up here: the read finds no writer, returns at once, and pid < 0 gives -1.
    if (pid < 0 || waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::strtol(out.c_str(), nullptr, 10);
}

int runPeakChild(const Options& o) {
    // The last colon splits the argument, so a case name may itself contain colons.
    // "tmx/512x512-csv:ours" gives that case and the side "ours"; any other side, or none,
    // measures the reference.
    const size_t colon = o.peakChild.rfind(':');
    const std::string name = o.peakChild.substr(0, colon);
    const std::string side = colon == std::string::npos ? "" : o.peakChild.substr(colon + 1);
    for (const bench::Case& c : bench::cases()) {
        if (c.name != name) continue;
        const long kib = bench::measurePeakHere(c, side == "ours");
        std::printf("%ld\n", kib);
        // _exit does not flush stdio buffers, so without this the parent would read nothing from
        // the pipe.
        std::fflush(stdout);
        // No static destructors: the texture cache would print its names.
        _exit(kib < 0 ? 1 : 0);
    }
    std::fprintf(stderr, "no case named %s\n", name.c_str());
    return 1;
}

struct Peak {
    // -1 stands for a failed measurement, which formatMiB prints as "?".
    long ours = -1, ref = -1;
};

std::map<std::string, Peak> measurePeaks(const Options& o, const CollectingReporter& collected) {
    std::map<std::string, Peak> peaks;
    if (!o.peaks) return peaks;
    std::error_code error;
    // The running program's own path, independent of argv[0], which may be relative and would no
    // longer resolve after enterWorkDir changed the directory.
    const std::string self = std::filesystem::read_symlink("/proc/self/exe", error).string();
    for (const bench::Case& c : bench::cases()) {
        // Cases that left no results, for example those filtered out on the command line, are not
        // measured either.
        if (!c.measurePeak || collected.results.count(c.name) == 0) continue;
        std::cerr << "peak memory: " << c.name << std::endl;
        Peak& p = peaks[c.name];
        p.ours = peakInChild(self, o, c.name + ":ours");
        p.ref = peakInChild(self, o, c.name + ":ref");
    }
    return peaks;
}

// ---- The table --------------------------------------------------------------

std::string formatTime(double ns) {
    static const char* units[] = {"ns", "us", "ms", "s"};
    int u = 0;
    // Stops at seconds, however large the value. 1234567 ns is divided twice, to 1.234567, and
    // prints as "1.23 ms".
    while (ns >= 1000 && u < 3) {
        ns /= 1000;
        ++u;
    }
    std::ostringstream out;
    // Three significant digits.
    out << std::fixed << std::setprecision(ns < 10 ? 2 : ns < 100 ? 1 : 0) << ns << " " << units[u];
    return out.str();
}

std::string formatRatio(double r) {
    std::ostringstream out;
    out << std::fixed << std::setprecision(2) << r << "x";
    return out.str();
}

std::string formatMiB(long kib) {
    if (kib < 0) return "?";
    std::ostringstream out;
    out << std::fixed << std::setprecision(1) << kib / 1024.0;
    return out.str();
}

void printRow(const std::vector<std::string>& cells, const std::vector<size_t>& widths) {
    std::cout << "|";
    for (size_t i = 0; i < cells.size(); ++i)
        std::cout << " " << std::left << std::setw(static_cast<int>(widths[i])) << cells[i] << " |";
    std::cout << "\n";
}

void printNotes(const std::vector<std::string>& legend, const std::vector<std::string>& errors) {
    std::cout << "\nours, reference: processor time of one operation (median); for the\n"
                 "draw/*-frame cases of all threads, the renderer's included. ratio: median\n"
                 "of the ratios of alternating batches of the two, each repetition's, then\n"
                 "their median.\n"
                 "peak: growth of the resident set during one operation in a fresh process.\n";
    if (!bench::glRenderer().empty())
        std::cout << "OpenGL renderer: " << bench::glRenderer() << "\n";
    std::cout << "Cases:\n";
    for (const std::string& line : legend) std::cout << "  " << line << "\n";
    if (!errors.empty()) std::cout << "Errors:\n";
    for (const std::string& line : errors) std::cout << "  " << line << "\n";
}

// A Markdown table, so that it can be pasted as it is.
void printTable(const CollectingReporter& collected, const std::map<std::string, Peak>& peaks) {
    std::vector<std::vector<std::string>> rows = {
        {"case", "ours", "reference", "ratio", "target", "met", "peak MiB ours / ref"}};
    std::vector<std::string> legend, errors;
    // Going through the registered cases rather than the results keeps the rows in registration
    // order, whatever order the runs were shuffled into.
    for (const bench::Case& c : bench::cases()) {
        const auto found = collected.results.find(c.name);
        if (found == collected.results.end()) continue;
        const Results& r = found->second;
        const std::string target = "<= " + formatRatio(c.maxRatio);
        std::string peak;
        const auto p = peaks.find(c.name);
        if (p != peaks.end()) peak = formatMiB(p->second.ours) + " / " + formatMiB(p->second.ref);
        if (!r.error.empty() || r.ratio.empty()) {
            rows.push_back({c.name, "-", "-", "-", target, "error", peak});
            errors.push_back(c.name + ": " + (r.error.empty() ? "no result" : r.error));
        } else {
            // The median of the measured ratios, not the quotient of the two times in the row, so
            // the columns need not divide exactly. The target is compared with the unrounded
            // value: 1.004 against 1.00 prints "1.00x" and still says "NO".
            const double ratio = median(r.ratio);
            rows.push_back({c.name, formatTime(median(r.oursNs)), formatTime(median(r.refNs)),
                            formatRatio(ratio), target, ratio <= c.maxRatio ? "yes" : "NO", peak});
        }
        legend.push_back(c.name + ": " + c.reference);
    }
    // Each column is as wide as its longest cell, header included; printRow indexes widths by
    // cell, so every row must have no more cells than the header.
    std::vector<size_t> widths(rows[0].size(), 0);
    for (const auto& row : rows)
        for (size_t i = 0; i < row.size(); ++i) widths[i] = std::max(widths[i], row[i].size());
    printRow(rows[0], widths);
    std::vector<std::string> rule;
    for (size_t w : widths) rule.push_back(std::string(w, '-'));
    printRow(rule, widths);
    for (size_t i = 1; i < rows.size(); ++i) printRow(rows[i], widths);
    printNotes(legend, errors);
    // main points stdout at /dev/null afterwards; table text still in the buffer by then would be
    // lost.
    std::cout.flush();
}

}  // namespace

int main(int argc, char** argv) {
    Options o = parseOptions(argc, argv);
    if (!enterWorkDir(o)) {
        std::cerr << "cannot use the work directory " << o.workDir << std::endl;
        return 1;
    }
    // A child measures one side and leaves before Google Benchmark is set up, so it runs no timed
    // cases and prints only its number.
    if (!o.peakChild.empty()) return runPeakChild(o);

    int benchArgc = static_cast<int>(o.benchmarkArgs.size());
    // Removes the flags it recognizes and lowers benchArgc, so whatever remains after the program
    // name is a mistyped option.
    benchmark::Initialize(&benchArgc, o.benchmarkArgs.data());
    if (benchmark::ReportUnrecognizedArguments(benchArgc, o.benchmarkArgs.data())) return 1;

    CollectingReporter collected;
    benchmark::RunSpecifiedBenchmarks(&collected);
    // Runs after the timed cases, so the children don't disturb them, and before the clean-up
    // below, since the children work in the same directory.
    const std::map<std::string, Peak> peaks = measurePeaks(o, collected);
    printTable(collected, peaks);
    benchmark::Shutdown();

    if (o.ownWorkDir) {
        std::error_code error;
        std::filesystem::remove_all(o.workDir, error);
    }
    // The texture cache writes its names at exit; they are not part of the
    // table.
    const int devNull = open("/dev/null", O_WRONLY);
    if (devNull >= 0) dup2(devNull, 1);
    return 0;
}

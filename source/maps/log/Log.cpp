#include "Log.h"

#include <iostream>

namespace quimbara {
namespace {

// Lines are written from static destructors too (the texture cache's lines
// at exit), so the channel's state is of types with nothing to destroy: a
// level, and a sink made once and never freed.
LogLevel g_level = LogLevel::Debug;
LogSink* g_sink = nullptr;

}  // namespace

void setLogLevel(LogLevel level) { g_level = level; }

LogLevel logLevel() { return g_level; }

void setLogSink(LogSink sink) {
    if (!sink) {
        delete g_sink;
        g_sink = nullptr;
    } else if (g_sink != nullptr) {
        *g_sink = std::move(sink);
    } else {
        g_sink = new LogSink(std::move(sink));
    }
}

bool logs(LogLevel level) { return level != LogLevel::Off && level >= g_level; }

void log(LogLevel level, const std::string& line) {
    if (!logs(level)) return;
    if (g_sink != nullptr) {
        (*g_sink)(level, line);
        return;
    }
    std::cout << line << std::endl;
}

void logLines(LogLevel level, const std::string& lines) {
    if (!logs(level)) return;
    if (g_sink == nullptr) {
        std::cout << lines << std::flush;
        return;
    }
    for (size_t start = 0; start < lines.size();) {
        size_t end = lines.find('\n', start);
        if (end == std::string::npos) end = lines.size();
        (*g_sink)(level, lines.substr(start, end - start));
        start = end + 1;
    }
}

}  // namespace quimbara

/*
 * Points file descriptor 1 at a temporary file and later puts it back, and cuts captured text into
 * lines. Both switches flush the C++ and C buffers first, so that buffered output lands on the
 * side where it was written.
 */
#include <cstdio>

#include "CaptureStdout.h"

#include <unistd.h>

#include <iostream>

CaptureStdout::CaptureStdout() : savedFd(-1), file(std::tmpfile()), stopped(false) {
    std::cout.flush();
    std::fflush(stdout);
    savedFd = dup(STDOUT_FILENO);
    dup2(fileno(file), STDOUT_FILENO);
}

CaptureStdout::~CaptureStdout() {
    if (!stopped) stop();
    std::fclose(file);
}

std::string CaptureStdout::stop() {
    // savedFd is closed after the first call, so later calls return the stored text.
    if (stopped) return text;
    std::cout.flush();
    std::fflush(stdout);
    dup2(savedFd, STDOUT_FILENO);
    close(savedFd);
    stopped = true;
    std::rewind(file);
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    return text;
}

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    // "a\n\nb" gives "a", "" and "b"; "a\n" gives just "a".
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

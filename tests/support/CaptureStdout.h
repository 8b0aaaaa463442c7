#ifndef TEST_CAPTURESTDOUT_H
#define TEST_CAPTURESTDOUT_H

#include <string>
#include <vector>

// Captures everything written to the process's standard output (C stdio and
// std::cout alike) between construction and stop(), by pointing file
// descriptor 1 at a temporary file.
class CaptureStdout {
public:
    CaptureStdout();
    ~CaptureStdout();
    CaptureStdout(const CaptureStdout&) = delete;
    CaptureStdout& operator=(const CaptureStdout&) = delete;

    // Restores standard output and returns what was written.
    std::string stop();

private:
    int savedFd;
    std::FILE* file;
    std::string text;
    bool stopped;
};

// Splits text at '\n'; a trailing piece without a line end is kept as a line.
std::vector<std::string> splitLines(const std::string& text);

#endif

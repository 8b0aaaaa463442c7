#ifndef TEST_TEMPFILE_H
#define TEST_TEMPFILE_H

#include <string>

// A file written for one test, in the test temporary folder, and removed
// when the object goes. Test cases run as parallel processes, so names hold
// the process id and a count kept by the process.
class TempFile {
public:
    // Writes `contents` byte for byte to a fresh name ending in `suffix`.
    explicit TempFile(const std::string& contents, const std::string& suffix = "");
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& path() const { return path_; }
    const char* name() const { return path_.c_str(); }

private:
    std::string path_;
};

// A fresh name in the test temporary folder, not made into a file: for a
// test that makes something else there (a FIFO, say).
std::string uniqueTempPath(const std::string& suffix = "");

#endif

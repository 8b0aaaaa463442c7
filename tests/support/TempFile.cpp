/*
 * Makes unique paths, and files at them that last as long as their object.
 */
#include "TempFile.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>

#include <gtest/gtest.h>

std::string uniqueTempPath(const std::string& suffix) {
    static int counter = 0;
    return testing::TempDir() + "quimbara-test-" + std::to_string(getpid()) + "-" +
           std::to_string(counter++) + suffix;
}

TempFile::TempFile(const std::string& contents, const std::string& suffix)
    : path_(uniqueTempPath(suffix)) {
    // The unnamed stream closes at the end of this statement, so the contents are on file before
    // the constructor returns.
    std::ofstream(path_, std::ios::binary) << contents;
}

TempFile::~TempFile() { std::remove(path_.c_str()); }

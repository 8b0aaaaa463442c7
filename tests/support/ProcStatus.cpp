/*
 * Looks up one number in this process's status text by the first word of its line.
 */
#include "ProcStatus.h"

#include <fstream>
#include <string>

long procStatusKiB(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string key;
    long value = -1;
    while (status >> key) {
        if (key == field && status >> value) return value;
        // Skips the rest of the line, so the next word read is again a field name.
        status.ignore(1 << 16, '\n');
    }
    return -1;
}

#ifndef HOSTILE_UNPRIVILEGED_H
#define HOSTILE_UNPRIVILEGED_H

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

// Checks of what a reader does with a file it may not read. Root reads any
// file whatever its mode bits, and the tests run as root on the build
// machines, so the check runs in a child process that first gives up root
// for the user nobody. The child touches no OpenGL state: it only loads
// files that must fail before anything is uploaded.
namespace hostile {

enum class Outcome { Passed, Failed, NotApplicable };

// A copy of `source` with mode 000 at `path`, removed again on destruction;
// beside it a readable copy, to prove the directory itself is reachable.
class UnreadableCopy {
public:
    UnreadableCopy(const std::string& source, const std::string& path)
        : path(path), readable(path + ".readable") {
        std::filesystem::copy_file(source, path, std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy_file(source, readable,
                                   std::filesystem::copy_options::overwrite_existing);
        chmod(path.c_str(), 0);
        chmod(readable.c_str(), 0644);
    }
    ~UnreadableCopy() {
        std::remove(path.c_str());
        std::remove(readable.c_str());
    }
    const std::string path;
    const std::string readable;
};

// Runs `check` against the unreadable copy in a child process without root.
// NotApplicable when root cannot be given up, or when the child cannot read
// even the readable copy (so the check would prove nothing).
inline Outcome runUnprivileged(const UnreadableCopy& file, const std::function<bool()>& check) {
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid < 0) return Outcome::NotApplicable;
    if (pid == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        std::FILE* probe = std::fopen(file.readable.c_str(), "rb");
        if (probe == nullptr) _exit(3);
        std::fclose(probe);
        // _exit: the child must not run the parent's static destructors.
        _exit(check() ? 0 : 1);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return Outcome::Failed;
    switch (WEXITSTATUS(status)) {
        case 0: return Outcome::Passed;
        case 3: return Outcome::NotApplicable;
        default: return Outcome::Failed;
    }
}

}  // namespace hostile

#endif

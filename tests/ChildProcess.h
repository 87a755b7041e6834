// Starts a program for a test with its output sent to files. The child dies with the test
// process however that ends (a crash, an abort, a kill), so no server outlives its test.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace testproc {

/// fork and exec `argv` (searched on PATH when it has no slash); stdout to `out`, stderr to
/// `err` (appended to when `append`). The child's pid, or -1.
inline pid_t Spawn(const std::vector<std::string>& argv, const std::filesystem::path& out,
                   const std::filesystem::path& err, bool append = false) {
    // Everything the child needs is made before the fork: after it only system calls run.
    std::vector<std::string> copy = argv;
    std::vector<char*> args;
    for (std::string& a : copy) args.push_back(a.data());
    args.push_back(nullptr);
    const std::string outPath = out.string();
    const std::string errPath = err.string();
    const int flags = O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != parent) ::_exit(127);  // the parent died before the line above
    const int o = ::open(outPath.c_str(), flags, 0644);
    const int e = ::open(errPath.c_str(), flags, 0644);
    if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) ::_exit(127);
    ::close(o);
    ::close(e);
    ::execvp(args[0], args.data());
    ::_exit(127);
}

}  // namespace testproc

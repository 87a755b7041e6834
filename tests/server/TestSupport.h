// What the server tests share: temporary directories, child processes, a throwaway PostgreSQL
// cluster and a small JSON client for the API over loopback.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <rapidjson/document.h>

namespace servertest {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

/// A child process with stdout and stderr sent to files.
class Process {
public:
    Process(const std::vector<std::string>& argv, const std::filesystem::path& out, const std::filesystem::path& err);
    ~Process();  // SIGKILLs a child still running
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    void Signal(int sig);
    /// Waits up to `seconds`; the exit status, or nullopt when still running or killed by a signal.
    std::optional<int> Wait(double seconds);
    bool Exited() const { return exited_; }
    int TermSignal() const { return termSignal_; }

private:
    pid_t pid_ = -1;
    bool exited_ = false;
    int exitCode_ = -1;
    int termSignal_ = 0;
};

/// Runs a command to its end; answers the exit status (-1 when it could not run).
int RunCommand(const std::vector<std::string>& argv, const std::filesystem::path& log = "/dev/null");
std::string ReadFile(const std::filesystem::path& path);
/// A port that was free on 127.0.0.1 a moment ago.
int FreePort();

/// One PostgreSQL cluster per test process, started on first use and stopped at exit; or the
/// cluster that VARNHOLD_TEST_PG_URL names (scripts/pg-test-cluster).
class PgCluster {
public:
    /// False when the PostgreSQL binaries are not installed (the caller skips).
    static bool Available();
    /// A new empty database; fails the test when the cluster cannot start.
    static std::string NewDatabaseUrl();
    static void StopIfStarted();
};

/// The varnhold-server binary of this build.
std::string ServerBinary();
/// The server binary started as a child; waits for its "listening on" line.
class ServerProcess {
public:
    ServerProcess(const std::filesystem::path& dir, const std::vector<std::string>& args);
    int Port() const { return port_; }
    Process& Child() { return *process_; }
    std::string Stdout() const { return ReadFile(out_); }
    std::string Stderr() const { return ReadFile(err_); }

private:
    std::filesystem::path out_, err_;
    std::unique_ptr<Process> process_;
    int port_ = 0;
};

struct Reply {
    int status = 0;  // 0 = no HTTP answer
    std::string body;
    std::string contentType;
    rapidjson::Document json;  // parsed body (null when not JSON)
    int Code() const;          // the JSON `code`, -1 when absent
    const rapidjson::Value& Data() const;
};

class ApiClient {
public:
    explicit ApiClient(int port, bool tls = false);
    Reply Post(const std::string& path, const std::string& body, const std::string& token = "");
    Reply Get(const std::string& path);
    /// Logs in a guest; answers the token (fails the test on error).
    std::string Login(const std::string& authId, const std::string& device, int64_t* uid = nullptr);

private:
    std::unique_ptr<httplib::Client> client_;
};

/// A realistic request body saving all eleven kinds, `coin` in the user record.
std::string AllKindsSaveBody(int64_t coin);

}  // namespace servertest

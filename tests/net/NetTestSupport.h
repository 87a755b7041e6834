// What the server-client tests share: a temporary directory, the real varnhold-server on a free
// loopback port with its own SQLite file and content directory, and frame pumping that gives the
// HTTP transport real time between fixed-step frames.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace nettest {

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

/// The shipped design document.
std::string ShippedSpecPath();
std::string ReadFile(const std::filesystem::path& path);

/// varnhold-server on 127.0.0.1 with SQLite; the shipped design data published as version 1
/// (when asked) and a title picture in its content directory.
class GameServer {
public:
    explicit GameServer(bool publishSpec = true);
    ~GameServer();  // SIGTERM, then waits
    GameServer(const GameServer&) = delete;
    GameServer& operator=(const GameServer&) = delete;

    /// "http://127.0.0.1:PORT"
    std::string Host() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int Port() const { return port_; }
    /// Runs "varnhold-server admin ARGS --db ... --content-dir ..."; the exit status.
    int Admin(std::vector<std::string> args) const;
    /// Stops the server cleanly (it stays stopped); waits out its idle keep-alive connections.
    void Stop();
    /// Kills the server at once (a server that goes down).
    void Kill();
    /// What the server printed: its address on stdout, its request and error log on stderr.
    std::string Log() const { return ReadFile(dir_.Path() / "server.out") + ReadFile(dir_.Path() / "server.err"); }
    const std::filesystem::path& Dir() const { return dir_.Path(); }

private:
    TempDir dir_;
    pid_t pid_ = -1;
    int port_ = 0;
};

/// Starts `argv` with stdout and stderr sent to files; waits for its end up to `seconds`.
/// The exit status, or -1 when it did not end (it is then killed).
int RunProcess(const std::vector<std::string>& argv, const std::filesystem::path& out,
               const std::filesystem::path& err, double seconds);

/// Steps `engine` one frame of `frame` seconds at a time, letting the transport wait up to one
/// frame for the network in between, until `done` holds; false after `timeoutSeconds` of real time.
bool PumpUntil(engine::Engine& engine, const std::function<bool()>& done, double timeoutSeconds = 15,
               double frame = 1.0 / 60.0);
/// The same for a fixed number of frames.
void PumpFrames(engine::Engine& engine, int frames, double frame = 1.0 / 60.0);

}  // namespace nettest

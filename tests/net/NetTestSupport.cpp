/*
 * Runs a real server process for a test and steps the engine while requests travel. GameServer
 * fills a temporary directory, may publish design data into it, starts the server there and polls
 * the redirected stdout until the chosen port appears; Host() is usable only after that. Admin
 * runs the same binary on the same database and content directory, so a test can change a server
 * that is already running. The pump functions alternate a short real wait on the transport with
 * one fixed engine step. The server is stopped before its directory is removed, because the
 * destructor body runs before the members are destroyed.
 */
#include "NetTestSupport.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <stdexcept>
#include <thread>

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "net/HttpTransport.h"


namespace nettest {

namespace fs = std::filesystem;

TempDir::TempDir() {
    std::random_device rd;
    path_ = fs::temp_directory_path() / ("varnhold-net-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

std::string ShippedSpecPath() { return std::string(VARNHOLD_ASSET_DIR) + "/design/quilmark-spec-1.json"; }

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    // A file that cannot be opened yields an empty string, so a caller can poll for output that is
    // not there yet.
    text << in.rdbuf();
    return text.str();
}

namespace {

std::string ServerBinary() { return std::string(VARNHOLD_BINARY_DIR) + "/server/varnhold-server"; }

pid_t Spawn(const std::vector<std::string>& argv, const fs::path& out, const fs::path& err) {
    return testproc::Spawn(argv, out, err);
}

/// waitpid with a deadline; the exit status, or -1.
int WaitFor(pid_t pid, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        // Death by a signal is reported as 128 plus its number, so SIGTERM (15) gives 143 and
        // cannot pass for a normal 0.
        if (r == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (r < 0) return -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    kill(pid, SIGKILL);
    // SIGKILL cannot be caught, so this blocking wait ends, and it reaps the child so that no
    // zombie stays behind.
    waitpid(pid, nullptr, 0);
    return -1;
}

/// A small JPEG title picture, so the content host has one to hand out.
void WriteTitlePicture(const fs::path& file) {
    fs::create_directories(file.parent_path());
    struct Free {
        void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
    };
    std::unique_ptr<SDL_Surface, Free> surface(SDL_CreateRGBSurfaceWithFormat(0, 24, 16, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface) return;
    SDL_FillRect(surface.get(), nullptr, SDL_MapRGBA(surface->format, 40, 90, 160, 255));
    IMG_SaveJPG(surface.get(), file.c_str(), 90);
}

}  // namespace

int RunProcess(const std::vector<std::string>& argv, const fs::path& out, const fs::path& err, double seconds) {
    const pid_t pid = Spawn(argv, out, err);
    if (pid < 0) return -1;
    return WaitFor(pid, seconds);
}

GameServer::GameServer(bool publishSpec) {
    const fs::path content = dir_.Path() / "content";
    fs::create_directories(content);
    WriteTitlePicture(content / "images" / "quilmark" / "title1591325240815.jpeg");
    // Published before the server starts, so the design data is in the database from its first
    // request on.
    if (publishSpec && Admin({"publish-spec", ShippedSpecPath()}) != 0) {
        ADD_FAILURE() << "publish-spec failed: " << ReadFile(dir_.Path() / "admin.err");
    }
    const fs::path out = dir_.Path() / "server.out";
    // Port 0 lets the system pick a free port, so servers of parallel test runs do not collide.
    pid_ = Spawn({ServerBinary(), "--listen", "127.0.0.1:0", "--db", "sqlite:" + (dir_.Path() / "server.db").string(),
                  "--content-dir", content.string(), "--threads", "8"},
                 out, dir_.Path() / "server.err");
    if (pid_ < 0) {
        ADD_FAILURE() << "cannot start " << ServerBinary();
        return;
    }
    const std::string marker = "listening on http://127.0.0.1:";
    // Up to 2000 rounds with 5 ms sleeps, about ten seconds; port_ stays 0 until the address has
    // been read.
    for (int i = 0; i < 2000 && port_ == 0; ++i) {
        const std::string text = ReadFile(out);
        if (size_t at = text.find(marker); at != std::string::npos) {
            const size_t end = text.find('\n', at);
            // The newline must be there too: the file may be read half written, and 45678 would
            // otherwise be taken as 456.
            if (end != std::string::npos) port_ = std::stoi(text.substr(at + marker.size(), end - at - marker.size()));
        }
        if (port_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (port_ == 0) ADD_FAILURE() << "the server did not report its port: " << ReadFile(dir_.Path() / "server.err");
}

GameServer::~GameServer() { Stop(); }

void GameServer::Stop() {
    // A pid of -1 means nothing is running, so the destructor may call this after an earlier Stop
    // or Kill.
    if (pid_ < 0) return;
    kill(pid_, SIGTERM);
    if (WaitFor(pid_, 10) != 0) ADD_FAILURE() << "the server did not stop cleanly";
    pid_ = -1;
}

void GameServer::Kill() {
    if (pid_ < 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
}

int GameServer::Admin(std::vector<std::string> args) const {
    std::vector<std::string> argv = {ServerBinary(), "admin"};
    argv.insert(argv.end(), args.begin(), args.end());
    argv.insert(argv.end(), {"--db", "sqlite:" + (dir_.Path() / "server.db").string(), "--content-dir",
                             (dir_.Path() / "content").string()});
    return RunProcess(argv, dir_.Path() / "admin.out", dir_.Path() / "admin.err", 20);
}

bool PumpUntil(engine::Engine& engine, const std::function<bool()>& done, double timeoutSeconds, double frame) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    // The condition is tested before the first step, so one that already holds costs no frame.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        // With nothing in flight there is no wait, and engine time runs faster than real time; the
        // deadline is still measured in real time.
        if (auto transport = net::HttpTransport::Existing(); transport && transport->InFlight() > 0) {
            transport->WaitForActivity(frame);
        }
        engine.Step(frame);
    }
    return true;
}

void PumpFrames(engine::Engine& engine, int frames, double frame) {
    for (int i = 0; i < frames; ++i) {
        if (auto transport = net::HttpTransport::Existing(); transport && transport->InFlight() > 0) {
            transport->WaitForActivity(frame);
        }
        engine.Step(frame);
    }
}

}  // namespace nettest

/*
 * Implements the device services for a real system and for tests, and forwards the static Device
 * calls to the backend of the current engine. SystemDevice works out its data folder and
 * installation id on first use and then keeps them. The id is stored inside the data folder, so
 * asking for it also resolves and creates that folder. TestDevice uses a temporary folder unless a
 * path is set.
 */
#include "engine/platform/Device.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include "base/Debug.h"
#include "base/Uuid.h"
#include "engine/EngineState.h"

extern char** environ;

namespace engine {

namespace fs = std::filesystem;

namespace {
// A failure is logged and the path is still returned, so callers find out when they open a file
// there. An existing folder is not an error.
std::string EnsureFolder(const std::string& path) {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) Debug::LogError("cannot create the data folder " + path + ": " + ec.message());
    return path;
}
}  // namespace

SystemDevice::SystemDevice() : SystemDevice(Options{}) {}

SystemDevice::SystemDevice(Options options) : options_(std::move(options)) {}

// Looks for an interface that is up, running, not loopback and has an IPv4 or IPv6 address. It
// sends nothing, so the answer says that a network is attached, not that a remote host responds.
NetworkReachability SystemDevice::internetReachability() {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    bool up = false;
    for (ifaddrs* a = list; a != nullptr && !up; a = a->ifa_next) {
        // getifaddrs may list interfaces without an address, and reading the family of one would
        // dereference null.
        if (a->ifa_addr == nullptr) continue;
        bool ip = a->ifa_addr->sa_family == AF_INET || a->ifa_addr->sa_family == AF_INET6;
        bool running = (a->ifa_flags & IFF_UP) && (a->ifa_flags & IFF_RUNNING);
        up = ip && running && !(a->ifa_flags & IFF_LOOPBACK);
    }
    freeifaddrs(list);
    return up ? NetworkReachability::ReachableViaLocalAreaNetwork : NetworkReachability::NotReachable;
}

std::string SystemDevice::persistentDataPath() {
    if (!options_.dataPath.empty()) return EnsureFolder(options_.dataPath);
    std::string base;
    // A relative XDG_DATA_HOME is ignored, because the data location would otherwise depend on the
    // working directory. With HOME set to /home/u the base becomes /home/u/.local/share; without
    // either variable it is the temporary directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/') {
        base = xdg;
    } else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') {
        base = std::string(home) + "/.local/share";
    } else {
        base = fs::temp_directory_path().string();
    }
    // Stored in the options so that later calls take the early return and the path stays the same
    // even if the environment changes.
    options_.dataPath = base + "/varnhold";
    return EnsureFolder(options_.dataPath);
}

std::string SystemDevice::deviceUniqueIdentifier() {
    if (!deviceId_.empty()) return deviceId_;
    // A random id kept with the saved data: stable per installation, and it reveals nothing
    // about the machine.
    fs::path file = fs::path(persistentDataPath()) / "device_id";
    std::ifstream in(file);
    std::string id;
    // A missing, empty or malformed file falls through to a new id, which then replaces the old
    // content.
    if (in && std::getline(in, id) && base::IsUuidText(id)) {
        deviceId_ = id;
        return deviceId_;
    }
    deviceId_ = base::NewUuid();
    std::ofstream out(file, std::ios::trunc);
    out << deviceId_ << "\n";
    // If writing fails, the id still holds for this object's lifetime, but the next run will
    // generate another one.
    if (!out) Debug::LogError("cannot store the device id in " + file.string());
    return deviceId_;
}

bool SystemDevice::OpenURL(const std::string& url) {
    // Only links a player may be sent to; the text goes to xdg-open as one argument, no shell.
    static const char* const kSchemes[] = {"https://", "http://", "market://", "mailto:"};
    bool allowed = false;
    for (const char* scheme : kSchemes) allowed = allowed || url.rfind(scheme, 0) == 0;
    if (!allowed || url.find_first_of("\r\n") != std::string::npos) {
        Debug::LogError("OpenURL refused a link that is not http(s), market or mailto: " + url);
        return false;
    }
    Debug::Log("OpenURL: " + url);
    std::string program = "xdg-open";
    char* argv[] = {program.data(), const_cast<char*>(url.c_str()), nullptr};
    pid_t pid = 0;
    // posix_spawnp returns an error number directly instead of setting errno. Success means the
    // helper was started, not that the link was opened.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
        Debug::LogWarning("OpenURL: xdg-open is not available");
        return false;
    }
    // Reap it without blocking the frame loop for long: xdg-open hands over and exits.
    int status = 0;
    waitpid(pid, &status, WNOHANG);
    return true;
}

TestDevice::~TestDevice() {
    // Only a folder generated by persistentDataPath() is deleted; one supplied by the test is left
    // in place. The error_code overload keeps a failed removal from throwing out of the
    // destructor.
    if (ownsDataPath_) {
        std::error_code ec;
        fs::remove_all(dataPath, ec);
    }
}

std::string TestDevice::persistentDataPath() {
    if (dataPath.empty()) {
        std::random_device rd;
        // The random suffix keeps test runs that share the temporary directory apart.
        fs::path dir = fs::temp_directory_path() / ("varnhold-test-" + std::to_string(rd()) + std::to_string(rd()));
        dataPath = dir.string();
        ownsDataPath_ = true;
    }
    return EnsureFolder(dataPath);
}

NetworkReachability Device::internetReachability() { return backend().internetReachability(); }
std::string Device::deviceUniqueIdentifier() { return backend().deviceUniqueIdentifier(); }
std::string Device::platform() { return backend().platform(); }
std::string Device::version() { return backend().version(); }
std::string Device::persistentDataPath() { return backend().persistentDataPath(); }
bool Device::OpenURL(const std::string& url) { return backend().OpenURL(url); }
bool Device::isEditor() { return backend().isEditor(); }
// Looked up on each call, so a different current engine brings its own device with it.
DeviceBackend& Device::backend() { return Engine::Current().device(); }

}  // namespace engine

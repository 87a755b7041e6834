// Device and application facts through a backend: SystemDevice for the real machine,
// TestDevice with settable answers for tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

class DeviceBackend {
public:
    virtual ~DeviceBackend() = default;
    virtual NetworkReachability internetReachability() = 0;
    /// Stable per installation.
    virtual std::string deviceUniqueIdentifier() = 0;
    /// e.g. "Linux", "Android".
    virtual std::string platform() = 0;
    virtual std::string version() = 0;
    /// Folder for saved data; created on first use.
    virtual std::string persistentDataPath() = 0;
    /// Opens a web or store link outside the game; false if it could not be handed over.
    virtual bool OpenURL(const std::string& url) = 0;
    /// True in development runs (debug panels, extra logs).
    virtual bool isEditor() = 0;
};

/// The real machine: reachability from the network interfaces, a random id kept in the data
/// folder, the XDG data folder (~/.local/share/varnhold by default), links opened with xdg-open.
class SystemDevice final : public DeviceBackend {
public:
    struct Options {
        std::string dataPath;          // empty: $XDG_DATA_HOME/varnhold or ~/.local/share/varnhold
        std::string version = "1.0.0";
        std::string platform = "Linux";
        bool isEditor = false;
    };
    SystemDevice();
    explicit SystemDevice(Options options);
    NetworkReachability internetReachability() override;
    std::string deviceUniqueIdentifier() override;
    std::string platform() override { return options_.platform; }
    std::string version() override { return options_.version; }
    std::string persistentDataPath() override;
    bool OpenURL(const std::string& url) override;
    bool isEditor() override { return options_.isEditor; }

private:
    Options options_;
    std::string deviceId_;  // empty until first asked
};

/// Settable answers; OpenURL records the links instead of opening them.
class TestDevice final : public DeviceBackend {
public:
    NetworkReachability reachability = NetworkReachability::ReachableViaLocalAreaNetwork;
    std::string deviceId = "test-device-0001";
    std::string platformName = "Linux";
    std::string appVersion = "1.0.0";
    std::string dataPath;  // empty: a fresh temporary folder per TestDevice
    bool editor = true;
    std::vector<std::string> openedUrls;

    ~TestDevice() override;
    NetworkReachability internetReachability() override { return reachability; }
    std::string deviceUniqueIdentifier() override { return deviceId; }
    std::string platform() override { return platformName; }
    std::string version() override { return appVersion; }
    std::string persistentDataPath() override;
    bool OpenURL(const std::string& url) override {
        openedUrls.push_back(url);
        return true;
    }
    bool isEditor() override { return editor; }

private:
    bool ownsDataPath_ = false;  // the temporary folder is removed with the device
};

/// Facade over the running engine's device backend.
class Device {
public:
    static NetworkReachability internetReachability();
    static std::string deviceUniqueIdentifier();
    static std::string platform();
    static std::string version();
    static std::string persistentDataPath();
    static bool OpenURL(const std::string& url);
    static bool isEditor();
    /// The backend itself (tests reach TestDevice through it).
    static DeviceBackend& backend();
};

}  // namespace engine

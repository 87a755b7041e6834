// Reachability on a desktop: the machine's network interfaces decide, except that a game server
// on this machine is always reachable, so local play and tests work without internet.
//
//   auto device = std::make_unique<net::LoopbackReachability>(
//       std::make_unique<engine::SystemDevice>(options), {apiBase, cdnPattern});
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Device.h"

namespace net {

class LoopbackReachability final : public engine::DeviceBackend {
public:
    /// `serverUrls`: every address the client is configured to talk to.
    LoopbackReachability(std::unique_ptr<engine::DeviceBackend> inner, const std::vector<std::string>& serverUrls);

    engine::NetworkReachability internetReachability() override;
    std::string deviceUniqueIdentifier() override { return inner_->deviceUniqueIdentifier(); }
    std::string platform() override { return inner_->platform(); }
    std::string version() override { return inner_->version(); }
    std::string persistentDataPath() override { return inner_->persistentDataPath(); }
    bool OpenURL(const std::string& url) override { return inner_->OpenURL(url); }
    bool isEditor() override { return inner_->isEditor(); }

    /// True when every configured address is on this machine.
    bool serversOnLoopback() const { return allLoopback_; }

private:
    std::unique_ptr<engine::DeviceBackend> inner_;
    bool allLoopback_ = false;
};

}  // namespace net

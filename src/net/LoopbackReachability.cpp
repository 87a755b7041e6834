/*
 * Judges the server addresses once, at construction. From then on it either reports a local
 * network outright or asks the wrapped device again on each call.
 */
#include "net/LoopbackReachability.h"

#include "net/UrlPolicy.h"

namespace net {

LoopbackReachability::LoopbackReachability(std::unique_ptr<engine::DeviceBackend> inner,
                                           const std::vector<std::string>& serverUrls)
    : inner_(std::move(inner)) {
    // An empty list does not count as local, so the wrapped device decides then.
    allLoopback_ = !serverUrls.empty();
    for (const std::string& url : serverUrls) allLoopback_ = allLoopback_ && IsLoopbackUrl(url);
}

engine::NetworkReachability LoopbackReachability::internetReachability() {
    if (allLoopback_) return engine::NetworkReachability::ReachableViaLocalAreaNetwork;
    return inner_->internetReachability();
}

}  // namespace net

/*
 * Turns two bare hosts into the full addresses the client calls, and keeps one process-wide set of
 * them. ForHosts and Configure accept a host as given, so CheckHost has to be asked first. Both
 * trim the host alike, so the text that was checked is the text the addresses start with.
 */
#include "net/NetworkSettings.h"

#include "net/UrlPolicy.h"

namespace {

// Configure assigns into this one object, so a reference obtained earlier from Configured() stays
// valid and shows the new values.
NetworkSettings& Current() {
    static NetworkSettings settings =
        NetworkSettings::ForHosts(NetworkSettings::DEFAULT_HOST, NetworkSettings::DEFAULT_HOST);
    return settings;
}

// The path constants begin with "/", so a slash kept here would double: "host/" plus "/quilmark/"
// would give "host//quilmark/".
std::string Trim(std::string_view host) {
    while (!host.empty() && host.back() == '/') host.remove_suffix(1);
    return std::string(host);
}

}  // namespace

NetworkSettings NetworkSettings::ForHosts(std::string_view serverHost, std::string_view cdnHost) {
    const std::string server = Trim(serverHost);
    const std::string cdn = Trim(cdnHost);
    NetworkSettings s;
    s.server_DEV = server + std::string(API_PATH);
    s.server_REAL = server + std::string(API_PATH);
    s.cdn_DEV = cdn + std::string(CDN_DEV_PATH);
    s.cdn_REAL = cdn + std::string(CDN_REAL_PATH);
    s.titleImage = cdn + std::string(TITLE_IMAGE_PATH);
    return s;
}

std::optional<std::string> NetworkSettings::CheckHost(std::string_view host) {
    const std::string trimmed = Trim(host);
    if (!(trimmed.starts_with("http://") || trimmed.starts_with("https://"))) {
        return "'" + trimmed + "' does not start with http:// or https://";
    }
    const size_t authority = trimmed.find("//") + 2;
    if (trimmed.find_first_of("/?#", authority) != std::string::npos) {
        return "'" + trimmed + "' has a path; give only the scheme, host and port";
    }
    if (auto refusal = net::RefusalReason(trimmed + "/")) return "'" + trimmed + "': " + *refusal;
    return std::nullopt;
}

const NetworkSettings& NetworkSettings::Configured() { return Current(); }

void NetworkSettings::Configure(NetworkSettings settings) { Current() = std::move(settings); }

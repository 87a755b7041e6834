// Where the game server and the content host are. The client program sets the process-wide
// settings from its flags before the first scene loads; NetworkManager copies them when created.
//
//   NetworkSettings::Configure(NetworkSettings::ForHosts("http://127.0.0.1:8080", "http://127.0.0.1:8080"));
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct NetworkSettings {
    static constexpr std::string_view DEFAULT_HOST = "http://127.0.0.1:8080";  // the local server
    static constexpr std::string_view API_PATH = "/quilmark/";
    static constexpr std::string_view CDN_DEV_PATH = "/quilmark/dev/quilmark-spec-{0}.json";
    static constexpr std::string_view CDN_REAL_PATH = "/quilmark/prod/quilmark-spec-{0}.json";
    static constexpr std::string_view TITLE_IMAGE_PATH = "/images/quilmark/title1591325240815.jpeg";

    std::string server_DEV;   // API base of the development server (configured, not used)
    std::string server_REAL;  // API base every operation uses; ends with "/"
    std::string cdn_DEV;      // design-data file pattern, development (configured, not used)
    std::string cdn_REAL;     // design-data file pattern with "{0}" for the version
    std::string titleImage;   // the title picture on the content host

    /// Settings for a game server at `serverHost` and a content host at `cdnHost`, each a scheme and
    /// authority such as "http://127.0.0.1:8080" (a trailing "/" is ignored).
    static NetworkSettings ForHosts(std::string_view serverHost, std::string_view cdnHost);
    /// Why `host` cannot serve as a server or content host (not http(s), a path, plain HTTP off this
    /// machine), or nullopt when it can.
    static std::optional<std::string> CheckHost(std::string_view host);

    /// The process-wide settings; the local server until configured.
    static const NetworkSettings& Configured();
    static void Configure(NetworkSettings settings);
};

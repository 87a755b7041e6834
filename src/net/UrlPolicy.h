// Which addresses the client may talk to: plain HTTP only to this machine, HTTPS (with the
// certificate checked) everywhere else, and nothing but those two schemes.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace net {

/// True for "localhost", any 127.0.0.0/8 address and ::1 (brackets allowed).
bool IsLoopbackHost(std::string_view host);
/// The host part of an http(s) URL, lower-cased; nullopt when the URL does not parse.
std::optional<std::string> UrlHost(std::string_view url);
/// True when the URL is http(s) and its host is a loopback host.
bool IsLoopbackUrl(std::string_view url);
/// Why the client refuses to send to `url`, or nullopt when it may.
std::optional<std::string> RefusalReason(std::string_view url);

}  // namespace net

/*
 * Judges a URL by its scheme and host as libcurl reads them, not by searching the text. Parse is
 * the step shared by UrlHost, IsLoopbackUrl and RefusalReason. The loopback test looks only at the
 * host text and resolves no names, so a name other than "localhost" does not count even if it
 * leads to this machine.
 */
#include "net/UrlPolicy.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>

namespace net {

namespace {

// libcurl's handles and strings each need their own release call; these deleters make it happen on
// every return path.
struct UrlDeleter {
    void operator()(CURLU* u) const { curl_url_cleanup(u); }
};
struct CurlTextDeleter {
    void operator()(char* p) const { curl_free(p); }
};

// Lower-casing here lets later code compare with "http" or "localhost" by plain equality. A part
// that the URL lacks gives nullopt.
std::optional<std::string> Part(CURLU* u, CURLUPart part) {
    char* raw = nullptr;
    if (curl_url_get(u, part, &raw, 0) != CURLUE_OK || raw == nullptr) return std::nullopt;
    std::unique_ptr<char, CurlTextDeleter> text(raw);
    std::string out(text.get());
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

struct ParsedUrl {
    std::string scheme;
    std::string host;
};

std::optional<ParsedUrl> Parse(std::string_view url) {
    std::unique_ptr<CURLU, UrlDeleter> u(curl_url());
    if (!u) return std::nullopt;
    // A string_view need not end in a null character, which curl_url_set relies on, hence the
    // copy.
    const std::string text(url);
    // Without a scheme curl would guess one; an address the client uses always names it.
    if (curl_url_set(u.get(), CURLUPART_URL, text.c_str(), 0) != CURLUE_OK) return std::nullopt;
    auto scheme = Part(u.get(), CURLUPART_SCHEME);
    auto host = Part(u.get(), CURLUPART_HOST);
    if (!scheme || !host || host->empty()) return std::nullopt;
    return ParsedUrl{*scheme, *host};
}

}  // namespace

bool IsLoopbackHost(std::string_view host) {
    // An IPv6 host comes in brackets inside a URL: "[::1]" becomes "::1".
    if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
    if (host == "localhost" || host == "::1") return true;
    // Dotted IPv4 in 127.0.0.0/8: four decimal parts, each 0-255, the first 127.
    int parts = 0;
    size_t i = 0;
    // The <= lets a trailing dot show up as an empty part: in "127.0.0.1." the last round starts
    // at 10, the size, and returns false.
    while (i <= host.size()) {
        size_t end = host.find('.', i);
        if (end == std::string_view::npos) end = host.size();
        std::string_view part = host.substr(i, end - i);
        // Three digits keep the value at 999 or less, so it cannot overflow before the range
        // check.
        if (part.empty() || part.size() > 3) return false;
        int value = 0;
        for (char c : part) {
            if (c < '0' || c > '9') return false;
            value = value * 10 + (c - '0');
        }
        if (value > 255 || (parts == 0 && value != 127)) return false;
        ++parts;
        i = end + 1;
        if (end == host.size()) break;
    }
    // Short forms are not accepted: "127.1" passes the digit checks but has two parts.
    return parts == 4;
}

std::optional<std::string> UrlHost(std::string_view url) {
    auto parsed = Parse(url);
    if (!parsed) return std::nullopt;
    return parsed->host;
}

bool IsLoopbackUrl(std::string_view url) {
    auto parsed = Parse(url);
    return parsed && (parsed->scheme == "http" || parsed->scheme == "https") && IsLoopbackHost(parsed->host);
}

std::optional<std::string> RefusalReason(std::string_view url) {
    auto parsed = Parse(url);
    if (!parsed) return "malformed URL";
    if (parsed->scheme == "https") return std::nullopt;
    if (parsed->scheme == "http") {
        if (IsLoopbackHost(parsed->host)) return std::nullopt;
        return "plain HTTP is refused for a host that is not on this machine; use https";
    }
    return "unsupported scheme " + parsed->scheme;
}

}  // namespace net

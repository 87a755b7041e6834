// The client's command-line flags: one table drives parsing and the usage text.
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/AppSettings.h"

struct AppFlag {
    std::string_view name;      // "--frames"
    std::string_view argument;  // "N", or empty for a switch
    std::string_view help;
    /// Applies the flag's value; an error text when the value is not acceptable.
    std::function<std::optional<std::string>(AppSettings&, std::string_view value)> apply;
};

/// Every flag the client understands, in the order the usage lists them.
const std::vector<AppFlag>& AppFlags();

struct ParsedFlags {
    AppSettings settings;
    std::optional<std::string> error;  // set when a flag is unknown, lacks its value or has a bad one
};

/// Parses the arguments after the program name. Accepts "--flag value" and "--flag=value".
ParsedFlags ParseAppFlags(std::span<const std::string_view> args);
/// The usage text, one line per flag.
std::string AppUsage(std::string_view program);

// Operator commands acting on the database (and the content directory), run as
// `varnhold-server admin COMMAND ...`; nothing here is reachable over HTTP.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

#include "server/Store.h"

/// The environment variable that may carry the database URL instead of --db (a password in it
/// then stays out of the process list).
#define VARNHOLD_DB_ENV "VARNHOLD_DB_URL"

namespace server {

/// The value of VARNHOLD_DB_URL, empty when unset.
std::string DatabaseUrlFromEnvironment();

/// A whole decimal number within [low, high]; false for anything else (signs, spaces, overflow).
bool ParseCount(const std::string& text, int64_t low, int64_t high, int64_t& value);

/// Runs one admin command; answers the process exit status. `args` starts with the command.
int RunAdmin(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

/// Copies a design-data document into `contentDir` as the next version and records it as
/// published; answers that version. Throws std::runtime_error (file not JSON, copy failed).
int64_t PublishSpec(Store& store, const std::string& file, const std::string& contentDir);

/// "1767225600", "2026-01-01" (00:00 UTC) or "2026-01-01T12:00:00Z" as seconds since 1970.
bool ParseTime(const std::string& text, int64_t& seconds);

}  // namespace server

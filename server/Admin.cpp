/*
 * Runs one operator command against the store. RunAdmin sorts the arguments into options and
 * positionals, settles the database URL, opens the store and then branches on the command word.
 * Publishing goes on through PublishSpec, which puts the checked file in the content directory
 * before it raises the version in the store. A missing or unknown command and a missing URL return
 * 2 with the usage text, while bad values and failed file work leave RunAdmin as exceptions that
 * its caller has to turn into a status.
 */
#include "server/Admin.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>

#include "base/Json.h"
#include "server/Messages.h"

namespace server {

namespace {

const char* kUsage =
    "usage: varnhold-server admin COMMAND [ARGS] --db URL [--content-dir DIR]\n"
    "  publish-spec FILE                 copy FILE as the next design-data version and publish it\n"
    "  maintenance on|off                answer status 3 to version checks while on\n"
    "  min-version N                     clients below N are told to update\n"
    "  app-version TEXT                  app_version of version answers\n"
    "  add-coupon CODE --rewards JSON [--expires WHEN]\n"
    "                                    JSON: [{\"reward_key\":\"1\",\"reward_cnt\":\"100\"}]\n"
    "                                    WHEN: seconds since 1970, YYYY-MM-DD or YYYY-MM-DDTHH:MM:SSZ (UTC)\n"
    "  show                              print the settings\n"
    "  backup DEST                       copy a SQLite database to the file DEST while it serves\n"
    "                                    (for PostgreSQL use pg_dump)\n"
    "URL may also come from the environment variable " VARNHOLD_DB_ENV ".\n";

/// Writes `text` to `path` and flushes it to the disk.
void WriteDurably(const std::string& path, const std::string& text) {
    // O_TRUNC lets a retry start over a file left by an interrupted run.
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
    size_t done = 0;
    // write may take fewer bytes than asked, so the loop goes on from `done`: with 10 bytes of
    // text and a first write of 6, the second asks for the last 4.
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // Zero counts as failure too; otherwise a write that makes no progress would loop forever.
        if (n <= 0) {
            ::close(fd);
            throw std::runtime_error("cannot write " + path + ": " + std::strerror(errno));
        }
        done += static_cast<size_t>(n);
    }
    // A successful write may still sit in the kernel's cache, so the function returns normally
    // only after fsync has succeeded.
    if (::fsync(fd) != 0) {
        ::close(fd);
        throw std::runtime_error("cannot flush " + path + ": " + std::strerror(errno));
    }
    ::close(fd);
}

/// Makes a rename inside `dir` survive a power cut.
void SyncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open " + dir + ": " + std::strerror(errno));
    // Flushing a file does not flush the directory entry that names it, which is what a rename
    // changes.
    int rc = ::fsync(fd);
    ::close(fd);
    if (rc != 0) throw std::runtime_error("cannot flush " + dir + ": " + std::strerror(errno));
}

// Reads in binary, so the bytes come back unchanged. An empty file gives an empty string, which
// PublishSpec then refuses as not being JSON.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

std::string DatabaseUrlFromEnvironment() {
    const char* url = std::getenv(VARNHOLD_DB_ENV);
    // Building a std::string from a null pointer is undefined, so an unset variable becomes the
    // empty string that RunAdmin takes as "no database given".
    return url ? std::string(url) : std::string();
}

bool ParseCount(const std::string& text, int64_t low, int64_t high, int64_t& value) {
    // The digit test comes first because std::stoll would accept leading spaces and a sign.
    // Eighteen digits reach at most 999999999999999999, which fits in int64_t, so stoll cannot
    // overflow; leading zeros count towards the 18. On failure `value` keeps what it held.
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    int64_t n = std::stoll(text);
    if (n < low || n > high) return false;
    value = n;
    return true;
}

bool ParseTime(const std::string& text, int64_t& seconds) {
    if (text.empty()) return false;
    // Text of digits alone is a count of seconds, so "2026" means 2026 seconds after 1970 and not
    // the year.
    if (text.find_first_not_of("0123456789") == std::string::npos) {
        return ParseCount(text, 0, int64_t{1} << 40, seconds);
    }
    std::tm tm{};
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
    char tail = 0;
    // `tail` catches text after the pattern. "2026-01-01" converts 3 fields and is done, with the
    // time left at 00:00:00. "2026-01-01T12:00:00Z" converts 4, because `tail` takes the "T", and
    // falls to the second pattern, which must convert exactly 6; a character after the "Z" would
    // make it 7.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2d%c", &y, &mo, &d, &tail) == 3) {
    } else if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2dZ%c", &y, &mo, &d, &h, &mi, &s, &tail) != 6) {
        return false;
    }
    if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60) return false;
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    // timegm reads the fields as UTC, whatever the time zone of the host. It also carries over:
    // second 60, which the check above lets through, becomes second 0 of the next minute.
    seconds = static_cast<int64_t>(timegm(&tm));
    return true;
}

int64_t PublishSpec(Store& store, const std::string& file, const std::string& contentDir) {
    if (contentDir.empty()) throw std::runtime_error("publish-spec needs --content-dir");
    std::string text = ReadFile(file);
    rapidjson::Document doc;
    base::JsonError error;
    // The check comes before the version is read or a file is made, so a refused document changes
    // nothing. The original text is what gets written later, not a re-serialised form.
    if (!base::ParseJson(text, doc, &error) || !doc.IsObject()) {
        throw std::runtime_error(file + " is not a JSON object: " + error.what);
    }
    // With version 7 recorded, the new file is quilmark-spec-8.json. If a later step throws before
    // SetSpecVersion, 7 stays recorded and the next run uses 8 again, replacing what was left.
    int64_t version = store.LoadSettings().specVersion + 1;
    namespace fs = std::filesystem;
    fs::path dir = fs::path(contentDir) / "quilmark" / "prod";
    fs::create_directories(dir);
    fs::path target = dir / ("quilmark-spec-" + std::to_string(version) + ".json");
    // The partial file lies in the same directory as the target, so the rename stays within one
    // file system and the final name never shows half-written content.
    fs::path partial = target;
    partial += ".partial";
    WriteDurably(partial.string(), text);
    // Clients may fetch the version the moment it is recorded, so the file is in place (and on
    // the disk) first.
    fs::rename(partial, target);
    SyncDirectory(dir.string());
    store.SetSpecVersion(version);
    return version;
}

int RunAdmin(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::vector<std::string> positional;
    std::string db, contentDir, rewards, expires;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Steps `i` past the value it takes, so the loop does not see that value as an argument of
        // its own. Options may stand before or after the command, and a repeated option keeps its
        // last value.
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) throw std::runtime_error(a + " needs a value");
            into = args[++i];
        };
        if (a == "--db") {
            value(db);
        } else if (a == "--content-dir") {
            value(contentDir);
        } else if (a == "--rewards") {
            value(rewards);
        } else if (a == "--expires") {
            value(expires);
        } else {
            positional.push_back(a);
        }
    }
    if (positional.empty()) {
        err << kUsage;
        return 2;
    }
    const std::string& cmd = positional[0];
    // `positional` also holds the command itself, hence n + 1.
    auto need = [&](size_t n) {
        if (positional.size() != n + 1) throw std::runtime_error(cmd + " takes " + std::to_string(n) + " argument(s)");
    };
    if (db.empty()) db = DatabaseUrlFromEnvironment();
    if (db.empty()) {
        err << "admin: no database: give --db URL or set " VARNHOLD_DB_ENV "\n" << kUsage;
        return 2;
    }
    std::unique_ptr<Store> store = OpenStore(db);
    if (cmd == "publish-spec") {
        need(1);
        int64_t v = PublishSpec(*store, positional[1], contentDir);
        out << "published design data version " << v << "\n";
    } else if (cmd == "maintenance") {
        need(1);
        if (positional[1] != "on" && positional[1] != "off") throw std::runtime_error("maintenance on|off");
        store->SetMaintenance(positional[1] == "on");
        out << "maintenance " << positional[1] << "\n";
    } else if (cmd == "min-version") {
        need(1);
        int64_t v = 0;
        // The upper bound keeps the cast to int32_t below free of loss.
        if (!ParseCount(positional[1], 0, INT32_MAX, v)) {
            throw std::runtime_error("min-version: expected a whole number from 0 to " + std::to_string(INT32_MAX) +
                                     ", got \"" + positional[1] + "\"");
        }
        store->SetMinVersion(static_cast<int32_t>(v));
        out << "minimum client version " << v << "\n";
    } else if (cmd == "app-version") {
        need(1);
        store->SetAppVersion(positional[1]);
        out << "app version " << positional[1] << "\n";
    } else if (cmd == "add-coupon") {
        need(1);
        Coupon coupon;
        coupon.code = positional[1];
        // GameApi refuses coupon codes above 64 bytes, so a longer one could not be redeemed.
        if (coupon.code.empty() || coupon.code.size() > 64) throw std::runtime_error("coupon code: 1 to 64 bytes");
        std::vector<CouponData> list;
        base::JsonErrors errors;
        if (rewards.empty() || !base::FromJson(rewards, list, &errors, "rewards")) {
            throw std::runtime_error("--rewards must be a list of {reward_key, reward_cnt} strings" +
                                     (errors.empty() ? std::string() : ": " + errors.front().ToString()));
        }
        // Stores the list as the JSON writer renders it, not as typed; GameApi parses this text
        // again when the coupon is used.
        coupon.rewardsJson = base::ToJson(list);
        // Without --expires, expiresAt keeps the default of Coupon.
        if (!expires.empty() && !ParseTime(expires, coupon.expiresAt)) throw std::runtime_error("bad --expires");
        store->AddCoupon(coupon);
        out << "coupon added\n";
    } else if (cmd == "show") {
        Settings s = store->LoadSettings();
        out << "spec_version " << s.specVersion << "\nmin_version " << s.minVersion << "\nmaintenance "
            << (s.maintenance ? "on" : "off") << "\napp_version " << s.appVersion << "\nschema "
            << store->SchemaVersion() << "\n";
    } else if (cmd == "backup") {
        need(1);
        store->Backup(positional[1]);
        out << "backed up to " << positional[1] << "\n";
    } else {
        err << kUsage;
        return 2;
    }
    return 0;
}

}  // namespace server

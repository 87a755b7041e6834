/*
 * Turns the command line into an AppSettings by way of one table, whose rows hold a flag's name,
 * argument, help text and a function that checks and stores its value. ParseAppFlags walks the
 * arguments, finds the row for each and hands it the value; AppUsage prints the same rows. A
 * refused value travels back as an error text, and the first one ends the parse. The helpers above
 * the table do the checking the rows share: whole-text numbers, host addresses and the wording of
 * refusals.
 */
#include "app/AppFlags.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "bot/BotPolicy.h"

namespace {

// Works for integers and floating point alike, without regard to locale. Leading spaces and a plus
// sign are refused, as are numbers that don't fit T: for uint32_t both "-1" and "4294967296" give
// nullopt.
template <class T>
std::optional<T> ParseNumber(std::string_view text) {
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it can't use and still reports success, so the end
    // pointer must be compared too: "12x" yields 12 with end at 'x', and is refused here.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string Bad(std::string_view flag, std::string_view value, std::string_view want) {
    return std::string(flag) + ": '" + std::string(value) + "' is not " + std::string(want);
}

/// A server or content host: http(s)://host[:port] and nothing more; plain http only for this machine.
std::optional<std::string> CheckServerHost(std::string_view v) {
    std::string_view rest = v;
    while (!rest.empty() && rest.back() == '/') rest.remove_suffix(1);
    const bool https = rest.starts_with("https://");
    if (!https && !rest.starts_with("http://")) return "'" + std::string(v) + "' does not start with http:// or https://";
    rest.remove_prefix(https ? 8 : 7);
    if (rest.empty() || rest.find_first_of("/?#@ ") != std::string_view::npos) {
        return "'" + std::string(v) + "' must be only a scheme, a host and a port";
    }
    std::string_view host = rest;
    // An IPv6 address has colons of its own, so it is cut at the bracket: "[::1]:8080" gives
    // "[::1]". Without a closing bracket, npos + 1 wraps to 0 and the host is empty, which does
    // not count as local.
    if (host.front() == '[') {
        host = host.substr(0, host.find(']') + 1);
    } else if (size_t colon = host.rfind(':'); colon != std::string_view::npos) {
        host = host.substr(0, colon);
    }
    const bool local = host == "localhost" || host == "[::1]" || host.starts_with("127.");
    if (!https && !local) return "plain http is accepted only for this machine; use https for '" + std::string(v) + "'";
    return std::nullopt;
}

// An empty argument marks a switch, whose function ignores its value. The other functions write to
// the settings only after their check has passed, so a refused value leaves its field as it was.
std::vector<AppFlag> BuildFlags() {
    return {
        {"--headless", "", "run without a window, on a fixed step (see --fixed-dt)",
         [](AppSettings& s, std::string_view) -> std::optional<std::string> {
             s.headless = true;
             return std::nullopt;
         }},
        {"--frames", "N", "stop after N frames",
         [](AppSettings& s, std::string_view v) -> std::optional<std::string> {
             auto n = ParseNumber<int64_t>(v);
             // Zero is allowed: RunClient then returns at once, before it opens anything.
             if (!n || *n < 0) return Bad("--frames", v, "a frame count");
             s.frames = n;
             return std::nullopt;
         }},
        {"--seconds", "S", "stop after S seconds of game time",
         [](AppSettings& s, std::string_view v) -> std::optional<std::string> {
             auto n = ParseNumber<double>(v);
             // from_chars also reads "inf" and "nan". A NaN compares false with every number, so
             // the range test alone would let it through.
             if (!n || !std::isfinite(*n) || *n < 0) return Bad("--seconds", v, "a number of seconds");
             s.seconds = n;
             return std::nullopt;
         }},
        {"--fixed-dt", "D", "advance every frame by D seconds (default 1/60 when headless)",
         [](AppSettings& s, std::string_view v) -> std::optional<std::string> {
             auto n = ParseNumber<double>(v);
             // A zero step would keep game time standing still, and a run limited by --seconds
             // would never reach its end.
             if (!n || !std::isfinite(*n) || *n <= 0 || *n > 10) return Bad("--fixed-dt", v, "a step in (0, 10] seconds");
             s.fixedDt = n;
             return std::nullopt;
         }},
        {"--data-dir", "DIR", "persistent data directory (default: the user's data directory)",
         [](AppSettings& s, std::string_view v) -> std::optional<std::string> {
             // An empty value can arrive as "--data-dir=" or as an empty argument.
             if (v.empty()) return Bad("--data-dir", v, "a directory");
             s.dataDir = std::filesystem::path(v);
             return std::nullopt;
         }},
        {"--seed", "N", "seed of the random source",
         [](AppSettings& s, std::string_view v) -> std::optional<std::string> {
             auto n = ParseNumber<uint32_t>(v);
             if (!n) return Bad("--seed", v, "an unsigned 32-bit number");
             s.seed = n;
             return std::nullopt;
         }},
        {"--offscreen", "", "draw with the software renderer into a surface (no display needed)",
         [](AppSettings& s, std::string_view) -> std::optional<std::string> {
             s.offscreen = true;
             return std::nullopt;
         }},
        {"--screenshot", "FILE", "write a PNG of the last frame when the run ends (draws offscreen)",
         [](AppSettings& s, std::string_view v) -> std::optional<std::string> {
             if (v.empty()) return Bad("--screenshot", v, "a file name");
             s.screenshot = std::filesystem::path(v);
             return std::nullopt;
         }},
        {"--dev", "", "development run: the pages show their development panels",
         [](AppSettings& s, std::string_view) -> std::optional<std::string> {
             s.dev = true;
             return std::nullopt;
         }},
        {"--lang", "CODE", "language of the texts: EN, KR, JP, TC or SC (stored for later runs)",
         [](AppSettings& s, std::string_view v) -> std::optional<std::string> {
             std::string code(v);
             // toupper is undefined for negative values other than EOF, which a plain char above
             // 127 may be, hence the cast. "kr" is stored as "KR".
             for (char& c : code) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
             if (code != "EN" && code != "KR" && code != "JP" && code != "TC" && code != "SC") {
                 return Bad("--lang", v, "one of EN, KR, JP, TC, SC");
             }
             s.lang = code;
             return std::nullopt;
         }},
        {"--server", "URL", "game server (default http://127.0.0.1:8080; plain http only on this machine)",
         [](AppSettings& s, std::string_view v) -> std::optional<std::string> {
             if (auto why = CheckServerHost(v)) return "--server: " + *why;
             s.server = std::string(v);
             return std::nullopt;
         }},
        {"--cdn", "URL", "content host of the design data and title picture (default: the server)",
         [](AppSettings& s, std::string_view v) -> std::optional<std::string> {
             if (auto why = CheckServerHost(v)) return "--cdn: " + *why;
             s.cdn = std::string(v);
             return std::nullopt;
         }},
        {"--auto-guest", "", "press the guest-login button as soon as it shows",
         [](AppSettings& s, std::string_view) -> std::optional<std::string> {
             s.autoGuest = true;
             return std::nullopt;
         }},
        {"--pause-at", "N", "send the application to the background at frame N",
         [](AppSettings& s, std::string_view v) -> std::optional<std::string> {
             auto n = ParseNumber<int64_t>(v);
             // Frames count from 1, because the pause hook raises its counter before comparing; a
             // request for frame 0 would never match.
             if (!n || *n < 1) return Bad("--pause-at", v, "a frame number");
             s.pauseAt = n;
             return std::nullopt;
         }},
        {"--resume-at", "N", "bring the application back at frame N (after --pause-at)",
         [](AppSettings& s, std::string_view v) -> std::optional<std::string> {
             auto n = ParseNumber<int64_t>(v);
             if (!n || *n < 1) return Bad("--resume-at", v, "a frame number");
             s.resumeAt = n;
             return std::nullopt;
         }},
        {"--bot", "", "let the bot play, through touches on what is on screen",
         [](AppSettings& s, std::string_view) -> std::optional<std::string> {
             s.bot = true;
             return std::nullopt;
         }},
        {"--bot-policy", "P", "how much the bot plays: full (default), idle (answers popups only) or no-upgrades",
         [](AppSettings& s, std::string_view v) -> std::optional<std::string> {
             // The parsed policy is used only as a check and the text is kept. RunClient parses it
             // again and dereferences the result untested, so no name the parser refuses may be
             // stored.
             if (!ParseBotPolicy(v)) return Bad("--bot-policy", v, "one of full, idle, no-upgrades");
             s.botPolicy = std::string(v);
             return std::nullopt;
         }},
        {"--stop-after-level", "N", "stop once level N has been cleared",
         [](AppSettings& s, std::string_view v) -> std::optional<std::string> {
             auto n = ParseNumber<int32_t>(v);
             if (!n || *n < 1) return Bad("--stop-after-level", v, "a level number");
             s.stopAfterLevel = n;
             return std::nullopt;
         }},
        {"--stop-after-defeats", "N", "with --bot: stop once it has lost N times without reaching a new best level",
         [](AppSettings& s, std::string_view v) -> std::optional<std::string> {
             auto n = ParseNumber<int32_t>(v);
             // With 0 the stop hook's test, defeats since the best level >= N, would hold before
             // the bot had lost once.
             if (!n || *n < 1) return Bad("--stop-after-defeats", v, "a number of defeats");
             s.stopAfterDefeats = n;
             return std::nullopt;
         }},
        {"--report", "FILE", "write the run's figures as JSON to FILE on exit",
         [](AppSettings& s, std::string_view v) -> std::optional<std::string> {
             if (v.empty()) return Bad("--report", v, "a file name");
             s.report = std::filesystem::path(v);
             return std::nullopt;
         }},
        {"--help", "", "show this text",
         [](AppSettings& s, std::string_view) -> std::optional<std::string> {
             // Only a field is set; parsing goes on, so a bad flag after --help still gives an
             // error.
             s.help = true;
             return std::nullopt;
         }},
    };
}

}  // namespace

// Built on the first call and kept for the rest of the program, so the row pointer ParseAppFlags
// holds stays valid.
const std::vector<AppFlag>& AppFlags() {
    static const std::vector<AppFlag> flags = BuildFlags();
    return flags;
}

// Flags apply from left to right, so a repeated one keeps its last value: "--seed 1 --seed 2"
// gives 2. On an error the settings still hold what came before it; look at error first.
ParsedFlags ParseAppFlags(std::span<const std::string_view> args) {
    ParsedFlags out;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        std::optional<std::string_view> inlineValue;
        // Only the first '=' splits, so "--report=a=b.json" names the file "a=b.json". The
        // optional tells "--flag=" with an empty value from "--flag" with none.
        if (auto eq = arg.find('='); eq != std::string_view::npos && arg.starts_with("--")) {
            inlineValue = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        const AppFlag* flag = nullptr;
        for (const auto& f : AppFlags()) {
            if (f.name == arg) flag = &f;
        }
        if (!flag) {
            out.error = "unknown flag: " + std::string(args[i]);
            return out;
        }
        std::string_view value;
        if (!flag->argument.empty()) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size()) {
                // Stepping i here keeps the value from being read as the next flag. It is taken
                // whatever it looks like: "--frames --bot" fails because '--bot' is not a frame
                // count.
                value = args[++i];
            } else {
                out.error = std::string(flag->name) + " needs a value " + std::string(flag->argument);
                return out;
            }
        } else if (inlineValue) {
            // "--bot=0" is refused, since ignoring the value would switch the bot on.
            out.error = std::string(flag->name) + " takes no value";
            return out;
        }
        if (auto error = flag->apply(out.settings, value)) {
            out.error = std::move(error);
            return out;
        }
    }
    return out;
}

std::string AppUsage(std::string_view program) {
    std::string text = "usage: " + std::string(program) + " [flags]\n";
    text += "Runs the game in a window; --headless runs it without one, on a fixed step.\n";
    for (const auto& f : AppFlags()) {
        std::string left = "  " + std::string(f.name);
        if (!f.argument.empty()) left += " " + std::string(f.argument);
        // Short entries are padded to column 20 and longer ones left whole, as resize would cut
        // them: "  --frames N" grows from 12 characters, "  --stop-after-level N" stays at 22.
        if (left.size() < 20) left.resize(20, ' ');
        text += left + " " + std::string(f.help) + "\n";
    }
    return text;
}

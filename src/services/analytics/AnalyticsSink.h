// The analytics service of this game: initialise, activate the application, and log named events
// with named parameters. Each event becomes one JSON line of analytics.jsonl in the data folder:
//
//   {"name":"COMMON","parameters":{"USER_ID":7,"LOGIN_DAYS":3,"EVENT":"CREATE_SOLDIER"}}
//
// The file is kept under a size: a line that would take it past the limit first moves it to
// analytics.1.jsonl (replacing the one there), so at most two files of about the limit remain.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

class AnalyticsSink {
public:
    using Value = std::variant<int64_t, std::string>;
    using Parameters = std::vector<std::pair<std::string, Value>>;  // in the order given

    static constexpr uintmax_t DEFAULT_FILE_LIMIT = 1024 * 1024;

    /// A sink writing into `dataDir`/analytics.jsonl, rotated at `fileLimit` bytes.
    explicit AnalyticsSink(std::filesystem::path dataDir, uintmax_t fileLimit = DEFAULT_FILE_LIMIT);

    bool IsInitialized() const { return initialized_; }
    /// Initialises and calls `onDone` (at once: the file needs no set-up beyond its folder).
    void Initialize(const std::function<void()>& onDone);
    void ActivateApp() { ++activations_; }
    int Activations() const { return activations_; }
    /// Appends one line; a write failure is logged once and the event dropped.
    void LogEvent(std::string_view name, const Parameters& parameters);

    const std::filesystem::path& File() const { return file_; }
    /// The previous file, analytics.1.jsonl.
    const std::filesystem::path& OlderFile() const { return older_; }

private:
    std::filesystem::path file_;
    std::filesystem::path older_;
    uintmax_t fileLimit_;
    bool initialized_ = false;
    bool warned_ = false;  // a write failure was logged
    int activations_ = 0;
};

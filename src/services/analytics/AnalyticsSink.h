// The analytics service of this game: initialise, activate the application, and log named events
// with named parameters. Each event becomes one JSON line of analytics.jsonl in the data folder:
//
//   {"name":"COMMON","parameters":{"USER_ID":7,"LOGIN_DAYS":3,"EVENT":"CREATE_SOLDIER"}}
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

    /// A sink writing into `dataDir`/analytics.jsonl.
    explicit AnalyticsSink(std::filesystem::path dataDir);

    bool IsInitialized() const { return initialized_; }
    /// Initialises and calls `onDone` (at once: the file needs no set-up beyond its folder).
    void Initialize(const std::function<void()>& onDone);
    void ActivateApp() { ++activations_; }
    int Activations() const { return activations_; }
    /// Appends one line; a write failure is logged once and the event dropped.
    void LogEvent(std::string_view name, const Parameters& parameters);

    const std::filesystem::path& File() const { return file_; }

private:
    std::filesystem::path file_;
    bool initialized_ = false;
    bool warned_ = false;  // a write failure was logged
    int activations_ = 0;
};

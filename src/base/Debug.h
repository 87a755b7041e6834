// The diagnostic log. Every line goes to one sink (stderr by default); tests and the bot install
// their own sink to count or capture lines.
//
//   Debug::LogError("DataManager is already attached");
//   Debug::LogFormat("scene loaded: {0}", name);       // placeholders as in base::Format
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/Format.h"

enum class LogType { Log, Warning, Error, Exception, Assert };

class Debug {
public:
    using Sink = std::function<void(LogType, std::string_view)>;

    static void Log(std::string_view message) { Write(LogType::Log, message); }
    static void LogWarning(std::string_view message) { Write(LogType::Warning, message); }
    static void LogError(std::string_view message) { Write(LogType::Error, message); }
    static void LogException(std::string_view message) { Write(LogType::Exception, message); }
    static void LogAssertion(std::string_view message) { Write(LogType::Assert, message); }
    /// Logs an assertion failure when `condition` is false.
    static void Assert(bool condition, std::string_view message = "Assertion failed") {
        if (!condition) Write(LogType::Assert, message);
    }

    template <class... A>
    static void LogFormat(std::string_view format, const A&... args) {
        Log(base::Format(format, args...));
    }
    template <class... A>
    static void LogWarningFormat(std::string_view format, const A&... args) {
        LogWarning(base::Format(format, args...));
    }
    template <class... A>
    static void LogErrorFormat(std::string_view format, const A&... args) {
        LogError(base::Format(format, args...));
    }

    /// Debug drawing is a no-op outside a renderer that shows gizmos; kept for callers' symmetry.
    template <class V, class C = int>
    static void DrawLine(const V&, const V&, const C& = {}, float = 0.0f) {}
    template <class V, class C = int>
    static void DrawRay(const V&, const V&, const C& = {}, float = 0.0f) {}

    /// True in builds made without NDEBUG.
    static bool isDebugBuild();

    static void Write(LogType type, std::string_view message);
    /// Replaces the sink; returns the previous one. An empty sink restores stderr.
    static Sink SetSink(Sink sink);
    /// Errors, exceptions and assertions written since start (any sink).
    static int ErrorCount();
};

/// Installs a capturing sink for the life of the object (tests).
class ScopedLogCapture {
public:
    struct Line {
        LogType type;
        std::string text;
    };
    ScopedLogCapture();
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

    const std::vector<Line>& Lines() const { return lines_; }
    int Count(LogType type) const;
    bool Contains(std::string_view fragment) const;
    void Clear() { lines_.clear(); }

private:
    std::vector<Line> lines_;
    Debug::Sink previous_;
};

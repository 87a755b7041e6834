/*
 * Routes each log line to the installed sink, or to stderr when there is none. One mutex guards
 * the sink and the error counter, which are function-local statics so that logging works even
 * during static initialisation. ScopedLogCapture swaps its own sink in and puts the previous one
 * back when destroyed.
 */
#include "base/Debug.h"

#include <cstdio>
#include <mutex>

namespace {
std::mutex& SinkMutex() {
    static std::mutex m;
    return m;
}
Debug::Sink& CurrentSink() {
    static Debug::Sink sink;
    return sink;
}
int& Errors() {
    static int n = 0;
    return n;
}
const char* Prefix(LogType type) {
    switch (type) {
        case LogType::Log: return "";
        case LogType::Warning: return "warning: ";
        case LogType::Error: return "error: ";
        case LogType::Exception: return "exception: ";
        case LogType::Assert: return "assert: ";
    }
    return "";
}
}  // namespace

bool Debug::isDebugBuild() {
#ifdef NDEBUG
    return false;
#else
    return true;
#endif
}

void Debug::Write(LogType type, std::string_view message) {
    // The sink is copied under the lock and called after its release, so a sink may itself log or
    // replace the sink without deadlocking on the non-recursive mutex.
    Sink sink;
    {
        std::lock_guard lock(SinkMutex());
        if (type != LogType::Log && type != LogType::Warning) ++Errors();
        sink = CurrentSink();
    }
    if (sink) {
        sink(type, message);
        return;
    }
    // Diagnostics go to stderr at every level: stdout carries what programs print for their callers.
    std::FILE* out = stderr;
    // A string_view need not end in a zero, so the length is passed explicitly.
    std::fprintf(out, "%s%.*s\n", Prefix(type), static_cast<int>(message.size()), message.data());
    std::fflush(out);
}

Debug::Sink Debug::SetSink(Sink sink) {
    std::lock_guard lock(SinkMutex());
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

int Debug::ErrorCount() {
    std::lock_guard lock(SinkMutex());
    return Errors();
}

ScopedLogCapture::ScopedLogCapture() {
    // The sink holds this object's address, so the object must stay in place while installed.
    previous_ = Debug::SetSink([this](LogType type, std::string_view text) {
        lines_.push_back({type, std::string(text)});
    });
}

// Nested captures must end in reverse order, or a destroyed capture's sink would be reinstalled.
ScopedLogCapture::~ScopedLogCapture() { Debug::SetSink(std::move(previous_)); }

int ScopedLogCapture::Count(LogType type) const {
    int n = 0;
    for (const auto& l : lines_) n += l.type == type ? 1 : 0;
    return n;
}

bool ScopedLogCapture::Contains(std::string_view fragment) const {
    for (const auto& l : lines_) {
        if (l.text.find(fragment) != std::string::npos) return true;
    }
    return false;
}

/*
 * Appends events to a local file, one JSON object per line. LogEvent builds the line in memory,
 * moves a full file aside, then opens the file, writes and closes it again for that one event.
 */
#include "services/analytics/AnalyticsSink.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <fstream>
#include <system_error>

#include "base/Debug.h"
#include "base/Json.h"

AnalyticsSink::AnalyticsSink(std::filesystem::path dataDir, uintmax_t fileLimit)
    : file_(dataDir / "analytics.jsonl"), older_(dataDir / "analytics.1.jsonl"), fileLimit_(fileLimit) {}

void AnalyticsSink::Initialize(const std::function<void()>& onDone) {
    std::error_code ec;
    // A failure is not reported here; it surfaces in LogEvent as a failed append.
    std::filesystem::create_directories(file_.parent_path(), ec);
    initialized_ = true;
    if (onDone) onDone();
}

void AnalyticsSink::LogEvent(std::string_view name, const Parameters& parameters) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("name");
    w.String(name.data(), static_cast<rapidjson::SizeType>(name.size()));
    w.Key("parameters");
    w.StartObject();
    for (const auto& [key, value] : parameters) {
        w.Key(key.c_str(), static_cast<rapidjson::SizeType>(key.size()));
        if (const auto* number = std::get_if<int64_t>(&value)) {
            w.Int64(*number);
        } else {
            const std::string& text = std::get<std::string>(value);
            w.String(text.c_str(), static_cast<rapidjson::SizeType>(text.size()));
        }
    }
    w.EndObject();
    w.EndObject();
    std::error_code ec;
    const uintmax_t size = std::filesystem::file_size(file_, ec);
    // The 1 is the newline. With a limit of 1000 and 990 bytes in the file, a 9-byte event still
    // fits; a 10-byte one first moves the file over the older one. An empty file is not moved, so
    // an event above the limit is still written.
    if (!ec && size > 0 && size + buffer.GetSize() + 1 > fileLimit_) std::filesystem::rename(file_, older_, ec);
    std::ofstream out(file_, std::ios::app | std::ios::binary);
    out << buffer.GetString() << '\n';
    // Warns once per sink, so a lasting failure does not flood the log.
    if (!out && !warned_) {
        warned_ = true;
        Debug::LogWarning("AnalyticsSink: cannot append to " + file_.string() + "; events are dropped");
    }
}

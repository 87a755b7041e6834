// A save body read in one pass over its text: the hot path of users/data/save.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace server {

/// One entry of a save body, as views into the body's text.
struct SaveSpan {
    std::string_view category;
    std::string_view data;  // the value's text, byte for byte what the JSON writer makes of it
};

/// Reads a save body without building a tree and without copying a value. True, with `out`
/// filled in body order, only where the request record's reader would take the body and store
/// the same texts: well-formed JSON no deeper than `maxDepth`, at most `maxEntries` entries, each
/// member the record reads given once, under its exact name, with a value of its type, every
/// category a known kind with data of its shape, and every data text already as the writer
/// writes it (compact, numbers in their written form, no `\u` or `\/` escapes). False tells
/// nothing about the body: the record's reader decides, and words the refusal.
bool ScanSaveBody(std::string_view body, size_t maxEntries, int maxDepth, std::vector<SaveSpan>& out);

}  // namespace server

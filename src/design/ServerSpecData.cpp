/*
 * Reads design-data JSON into ServerSpecData and makes its errors easier to trace. FromJson parses
 * the text and hands the root to FromJsonValue, which runs the reflected reader; only when that
 * fails does AddRowIds look up the offending rows in the same document and add their ids.
 */
#include "design/ServerSpecData.h"

#include <charconv>

#include "base/Json.h"

namespace {

// The first match in member order wins; without one the result is a default view, which callers
// must test by kind.
base::JsonView FindMemberIgnoreCase(const base::JsonView& obj, std::string_view name) {
    for (const base::JsonView::Member member : obj.Members()) {
        if (base::detail::EqualsIgnoreCase(member.name, name)) return member.value;
    }
    return {};
}

// A row index alone is hard to find in a long table; the id is what a designer searches for.
void AddRowIds(const base::JsonView& doc, base::JsonErrors& errors) {
    // For "Hero[3].atk" the table is "Hero" and the index 3; a path that does not fit this pattern
    // stays as it was.
    for (auto& e : errors) {
        size_t open = e.where.find('[');
        size_t close = e.where.find(']', open);
        if (open == std::string::npos || close == std::string::npos) continue;
        std::string_view table(e.where.data(), open);
        size_t index = 0;
        auto [p, ec] = std::from_chars(e.where.data() + open + 1, e.where.data() + close, index);
        if (ec != std::errc{} || p != e.where.data() + close) continue;
        const base::JsonView rows = FindMemberIgnoreCase(doc, table);
        if (!rows.IsArray() || index >= rows.Size()) continue;
        base::JsonView row;
        for (base::JsonView item : rows.Items()) {
            // Counts down to the wanted row; the size check above ensures it is reached.
            if (index-- == 0) {
                row = item;
                break;
            }
        }
        const base::JsonView id = FindMemberIgnoreCase(row, "id");
        if (!(id.IsNumber() || id.IsString())) continue;
        std::string tag = " (id ";
        tag += base::JsonToText(id);
        tag += ')';
        // Must stay the last step: table points into this string, and the insertion may move its
        // buffer.
        e.where.insert(close + 1, tag);
    }
}

}  // namespace

// The whole document's reader, built here once: other files that read the document through
// base::FromJson declare it (extern template) instead of building it again.
template bool base::FromJsonValue<ServerSpecData>(const base::JsonView&, ServerSpecData&, base::JsonErrors*,
                                                  std::string);

bool ServerSpecData::FromJsonValue(const base::JsonView& doc, ServerSpecData& out, base::JsonErrors* errors) {
    // A local list keeps the caller's earlier errors from being tagged against this document.
    base::JsonErrors found;
    if (base::FromJsonValue(doc, out, &found, "")) return true;
    AddRowIds(doc, found);
    if (errors) errors->insert(errors->end(), found.begin(), found.end());
    return false;
}

bool ServerSpecData::FromJson(std::string_view text, ServerSpecData& out, base::JsonErrors* errors) {
    base::JsonDocument doc;
    base::JsonError parseError;
    if (!base::ParseJson(text, doc, &parseError)) {
        if (errors) errors->push_back({"", parseError.what});
        return false;
    }
    return FromJsonValue(doc.Root(), out, errors);
}

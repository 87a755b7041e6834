#include "design/ServerSpecData.h"

#include <charconv>

namespace {

const base::JsonValue* FindMemberIgnoreCase(const base::JsonValue& obj, std::string_view name) {
    if (!obj.IsObject()) return nullptr;
    for (auto it = obj.MemberBegin(); it != obj.MemberEnd(); ++it) {
        if (base::detail::EqualsIgnoreCase({it->name.GetString(), it->name.GetStringLength()}, name)) {
            return &it->value;
        }
    }
    return nullptr;
}

// A row index alone is hard to find in a long table; the id is what a designer searches for.
void AddRowIds(const base::JsonValue& doc, base::JsonErrors& errors) {
    for (auto& e : errors) {
        size_t open = e.where.find('[');
        size_t close = e.where.find(']', open);
        if (open == std::string::npos || close == std::string::npos) continue;
        std::string_view table(e.where.data(), open);
        size_t index = 0;
        auto [p, ec] = std::from_chars(e.where.data() + open + 1, e.where.data() + close, index);
        if (ec != std::errc{} || p != e.where.data() + close) continue;
        const base::JsonValue* rows = FindMemberIgnoreCase(doc, table);
        if (rows == nullptr || !rows->IsArray() || index >= rows->Size()) continue;
        const base::JsonValue* id = FindMemberIgnoreCase((*rows)[static_cast<rapidjson::SizeType>(index)], "id");
        if (id == nullptr || !(id->IsNumber() || id->IsString())) continue;
        std::string tag = " (id ";
        tag += base::JsonToText(*id);
        tag += ')';
        e.where.insert(close + 1, tag);
    }
}

}  // namespace

bool ServerSpecData::FromJsonValue(const base::JsonValue& doc, ServerSpecData& out, base::JsonErrors* errors) {
    base::JsonErrors found;
    if (base::FromJsonValue(doc, out, &found, "")) return true;
    AddRowIds(doc, found);
    if (errors) errors->insert(errors->end(), found.begin(), found.end());
    return false;
}

bool ServerSpecData::FromJson(std::string_view text, ServerSpecData& out, base::JsonErrors* errors) {
    rapidjson::Document doc;
    base::JsonError parseError;
    if (!base::ParseJson(text, doc, &parseError)) {
        if (errors) errors->push_back({"", parseError.what});
        return false;
    }
    return FromJsonValue(doc, out, errors);
}

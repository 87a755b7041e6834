// Validates a design-data document: its JSON shape and types, and every rule the client relies on
// (ids it names, references between tables, level coverage, draws that must always find a row).
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct DesignProblem {
    std::string table;  // e.g. "HeroSkill"; empty for the document as a whole
    std::string id;     // the row's id, "[index]" when it has none, empty for a whole table
    std::string field;  // empty when the problem is not one field's
    std::string what;

    /// "HeroSkill 20003 hero_id: hero 10999 does not exist"
    std::string ToString() const;
};

class DesignChecker {
public:
    /// Every problem of the document, in table order; empty when it is clean.
    static std::vector<DesignProblem> Check(std::string_view text);
};

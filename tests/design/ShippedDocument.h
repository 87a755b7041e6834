// The shipped design-data document, parsed once per test program (fixtures copy it and edit
// their copy).
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "design/ServerSpecData.h"

namespace testdata {

inline const ServerSpecData& ShippedDocument() {
    static const ServerSpecData doc = [] {
        std::ifstream in(std::string(VARNHOLD_ASSET_DIR) + "/design/quilmark-spec-1.json");
        std::stringstream text;
        text << in.rdbuf();
        ServerSpecData parsed;
        EXPECT_TRUE(ServerSpecData::FromJson(text.str(), parsed));
        return parsed;
    }();
    return doc;
}

}  // namespace testdata

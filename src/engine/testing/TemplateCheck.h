// Loads every template under a folder and checks that every type, field, reference and nested
// template resolves, without running any lifecycle hook (the trees stay inactive).
//
//   TEST_F(UiTemplates, AllResolve) {
//       RegisterUiComponents();
//       auto problems = engine::testing::CheckAllTemplates(VARNHOLD_ASSET_DIR "/templates");
//       EXPECT_TRUE(problems.empty()) << engine::testing::JoinLines(problems);
//   }
//
// Needs a running engine (EngineFixture). Scene templates (under Scenes/) are checked too.
#pragma once

#include <string>
#include <vector>

namespace engine::testing {

/// Problems found, one line each ("UI/Popups/ToastPop: Panel/Msg [Text].size: ..."); empty = all good.
std::vector<std::string> CheckAllTemplates(const std::string& templatesRoot);
/// Problems of one template by resource path.
std::vector<std::string> CheckTemplate(const std::string& path);
std::string JoinLines(const std::vector<std::string>& lines);

}  // namespace engine::testing

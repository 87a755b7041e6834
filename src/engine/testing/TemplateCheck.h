// Loads every template under a folder and checks that every type, field, reference and nested
// template resolves, without running any lifecycle hook (the trees stay inactive).
//
//   TEST_F(UiTemplates, AllResolve) {
//       RegisterUiComponents();
//       auto problems = engine::testing::CheckAllTemplates();          // or ("UI/Popups")
//       EXPECT_TRUE(problems.empty()) << engine::testing::JoinLines(problems);
//   }
//
// Needs a running engine (EngineFixture). Scene templates (under Scenes/) are checked too.
#pragma once

#include <string>
#include <vector>

namespace engine::testing {

/// Checks every template under `folder`: a resource folder ("UI/Popups"), an absolute directory
/// inside the engine's templates folder, or "" for all of them. Returns the problems found, one
/// line each ("UI/Popups/ToastPop: Panel/Msg [Text].size: ..."); empty = all good.
std::vector<std::string> CheckAllTemplates(const std::string& folder = "");
/// Problems of one template by resource path.
std::vector<std::string> CheckTemplate(const std::string& path);
std::string JoinLines(const std::vector<std::string>& lines);

}  // namespace engine::testing

// The framework's test layouts resolve: every type, field and reference.
#include <gtest/gtest.h>

#include "engine/testing/EngineFixture.h"
#include "engine/testing/TemplateCheck.h"
#include "ui/UiComponents.h"

namespace {

// Registers the UI component types and then runs the template checker over five test layouts; a
// layout with problems fails the test with its path and its joined problem list as the message.
class UiTemplates : public engine::testing::EngineFixture {};

TEST_F(UiTemplates, TestLayoutsResolve) {
    RegisterUiComponents();
    for (const char* path : {"Test/UIFramework/TestPop", "Test/UIFramework/TweenBox", "Test/UIFramework/ListItem",
                             "Test/UIFramework/ListHeader", "Test/UIFramework/Dot"}) {
        auto problems = engine::testing::CheckTemplate(path);
        EXPECT_TRUE(problems.empty()) << path << "\n" << engine::testing::JoinLines(problems);
    }
}

}  // namespace

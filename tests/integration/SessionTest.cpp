// A ten-minute headless session keeps its object count flat: pooled effects go back to their
// pools and are used again, so after the warm-up neither the objects nor the active ones grow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "NetTestSupport.h"
#include "ScriptedSession.h"

namespace {

TEST(SessionTest, TenMinutesOfPlayKeepTheLiveAndPooledObjectsFlat) {
    nettest::GameServer server;
    nettest::TempDir data;
    constexpr double kStep = 1.0 / 30.0;
    constexpr int kFramesPerMinute = 60 * 30;
    std::vector<ScriptedSession::Census> minutes;
    {
        ScriptedSession session(server.Host(), data.Path(), kStep, 3);
        ASSERT_TRUE(session.EnterGame());
        for (int minute = 0; minute < 10; ++minute) {
            for (int i = 0; i < kFramesPerMinute; ++i) session.Step();
            minutes.push_back(ScriptedSession::Count());
            std::printf("minute %d: %zu objects, %zu active; %s\n", minute + 1, minutes.back().objects,
                        minutes.back().active, ScriptedSession::Progress().c_str());
        }
    }
    // The first two minutes fill the pools and the board; after that the counts only wander
    // with the number of monsters on the field.
    const auto warm = minutes.begin() + 2;
    auto [fewest, most] = std::minmax_element(warm, minutes.end(), [](const auto& a, const auto& b) {
        return a.objects < b.objects;
    });
    EXPECT_LE(most->objects, fewest->objects + 200) << "objects grow over the session";
    auto [fewestActive, mostActive] = std::minmax_element(warm, minutes.end(), [](const auto& a, const auto& b) {
        return a.active < b.active;
    });
    EXPECT_LE(mostActive->active, fewestActive->active + 100) << "active objects grow";
}

}  // namespace

/*
 * Pins the text base::Format yields for each placeholder form, and how Debug calls show up in a
 * log capture and in the error count.
 */
#include <gtest/gtest.h>

#include "base/Debug.h"
#include "base/Format.h"

// A placeholder whose index has no argument, or is not a number, stays as written, so "{2} {x}"
// with one argument comes back unchanged.
TEST(Format, PlaceholdersAndSpecifiers) {
    struct Case {
        std::string got, expected;
    } cases[] = {
        {base::Format("{0} of {1}", 3, "ten"), "3 of ten"},
        {base::Format("{1}{0}{1}", "a", "b"), "bab"},
        {base::Format("{0:n0}", 1234567), "1,234,567"},
        {base::Format("{0:n0}", -1234), "-1,234"},
        {base::Format("{0:n0}", 999), "999"},
        {base::Format("{0:#.##}", 2.5f), "2.5"},
        {base::Format("{0:#.##}", 1500.0f), "1500"},
        {base::Format("{0:#.##}", 2.0 / 3.0), "0.67"},
        {base::Format("{0:F2}", 1.0), "1.00"},
        {base::Format("{0}", 0.1f), "0.1"},
        {base::Format("{{0}} {0}", 1), "{0} 1"},
        {base::Format("{2} {x}", 1), "{2} {x}"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(Debug, SinkCountsErrors) {
    ScopedLogCapture capture;
    int before = Debug::ErrorCount();
    Debug::Log("hello");
    Debug::LogErrorFormat("{0} is already attached", "DataManager");
    Debug::Assert(true);
    Debug::Assert(false, "broken");
    EXPECT_EQ(capture.Count(LogType::Log), 1);
    EXPECT_EQ(capture.Count(LogType::Error), 1);
    EXPECT_TRUE(capture.Contains("DataManager is already attached"));
    // The failed assert raises ErrorCount along with the formatted error, giving 2, although the
    // capture holds just one entry of LogType::Error.
    EXPECT_EQ(Debug::ErrorCount() - before, 2);
}

// Runs the built client as a player or a script would, and checks what it prints and returns.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

struct Result {
    int exitCode = -1;
    std::string out;
};

Result RunClient(const std::string& args) {
    std::string command = std::string(VARNHOLD_BINARY_DIR "/src/app/varnhold ") + args + " 2>/dev/null";
    Result r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    std::array<char, 4096> buf;
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) r.out.append(buf.data(), n);
    int status = pclose(pipe);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

class ProgramTest : public ::testing::Test {
protected:
    ProgramTest() {
        dataDir = std::filesystem::temp_directory_path() / ("varnhold-app-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dataDir);
    }
    ~ProgramTest() override { std::filesystem::remove_all(dataDir); }
    std::string DataFlag() const { return "--data-dir " + dataDir.string(); }
    std::filesystem::path dataDir;
};

}  // namespace

TEST_F(ProgramTest, HeadlessRunGoesFromSplashToMainAndStops) {
    // 2 s of splash and half of the fade: Main is reached before 2.5 s of game time.
    Result r = RunClient("--headless --seconds 2.5 --seed 7 " + DataFlag());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "scene loaded: Splash\nscene loaded: Main\n");
    EXPECT_TRUE(std::filesystem::exists(dataDir / "prefs.db"));

    r = RunClient("--headless --frames 60 " + DataFlag());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "scene loaded: Splash\n");

    // A coarser step reaches the same scenes in fewer frames.
    r = RunClient("--headless --fixed-dt 0.05 --frames 50 " + DataFlag());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "scene loaded: Splash\nscene loaded: Main\n");
}

TEST_F(ProgramTest, ExitCodesOfHelpAndBadFlags) {
    Result help = RunClient("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--headless"), std::string::npos);
    for (const char* args : {"--no-such-flag", "--headless --frames", "--frames abc", "stray"}) {
        Result r = RunClient(args);
        EXPECT_EQ(r.exitCode, 2) << args;
        EXPECT_EQ(r.out, "") << args;  // the usage goes to the error stream
    }
}

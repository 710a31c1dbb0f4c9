// The `hunt` command line, run as a player or a script would run it.
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct Result {
    int code;
    std::string output;
};

Result hunt(const std::string& args)
{
    // A data folder of its own, so the tests never touch the user's preferences.
    static const std::string data = (std::filesystem::temp_directory_path() / ("hunt-cli-test-" + std::to_string(::getpid()))).string();
    std::string command = std::string(HUNT_BINARY) + " --data '" + data + "' " + args + " 2>&1";
    Result r{-1, ""};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return r;
    std::array<char, 4096> buffer;
    while (size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
        r.output.append(buffer.data(), n);
    int status = pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

std::string content(const std::string& folder) { return "--content '" + (test::source_root() / folder).string() + "'"; }

TEST(Cli, HelpListsTheCommands)
{
    auto r = hunt("--help");
    EXPECT_EQ(r.code, 0);
    for (auto* word : {"play", "run", "content", "serve"})
        EXPECT_NE(r.output.find(word), std::string::npos) << word;
}

TEST(Cli, TypesListsWhatContentCanName)
{
    auto r = hunt("content types");
    EXPECT_EQ(r.code, 0);
    for (auto* line : {"DemoCounter (component)", "  field  label", "  method Press()", "GamePlayMode (enumeration)",
                       "  value  Story = 0", "SniperMode.UIManager (component, twin of UIManager)",
                       "  static Instance", "SniperMode.GameManager (component)\n  field  StoryMode"})
        EXPECT_NE(r.output.find(line), std::string::npos) << line;
    // Shared bases give their fields to the types above and are not listed themselves.
    for (auto* base : {"MenuManagerOps", "MissionController"})
        EXPECT_EQ(r.output.find(base), std::string::npos) << base;
}

TEST(Cli, ContentCheckPassesOnTheShippedContentAndTheFixtures)
{
    // (tests/fixtures/core uses types only its tests register.)
    for (auto* folder : {"content", "tests/fixtures/mission", "tests/fixtures/animals", "tests/fixtures/predator", "tests/fixtures/rig",
                         "tests/fixtures/player_health", "tests/fixtures/effects", "tests/fixtures/main_menu",
                         "tests/fixtures/item_shop", "tests/fixtures/settings", "tests/fixtures/level_selection",
                         "tests/fixtures/weapon_shop", "tests/fixtures/pickups", "tests/fixtures/scenery",
                         "tests/fixtures/startup", "tests/fixtures/ads", "tests/fixtures/vehicle"}) {
        auto r = hunt(content(folder) + " content check");
        EXPECT_EQ(r.code, 0) << folder << "\n" << r.output;
    }
}

TEST(Cli, ContentCheckReportsEveryProblemAndFails)
{
    auto r = hunt(content("tests/fixtures/core_broken") + " content check");
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.output.find("scenes/Broken.json: Root: tag: unknown tag 'NoSuchTag'"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("problem(s)"), std::string::npos);
}

TEST(Cli, RunPlaysTheDemoSceneHeadless)
{
    auto r = hunt(content("content") + " run --scene Demo --frames 60");
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_NE(r.output.find("demo running after"), std::string::npos) << r.output;
}

// The bot prints its transcript and nothing else (the game's log only with --log); it ends in
// the summary line, and is the same on a second run with the same seed.
TEST(Cli, AutoplayPrintsOneLinePerStepAndTheSummary)
{
    const std::string args = content("content") + " autoplay --journey first-start --seed 5";
    auto first = hunt(args);
    auto second = hunt(args);
    EXPECT_EQ(first.code, 0) << first.output;
    EXPECT_EQ(first.output, second.output);
    EXPECT_EQ(first.output.rfind("autoplay: journey=first-start step=1 frame=0 ", 0), 0u) << first.output;
    EXPECT_NE(first.output.find("\nautoplay: journey=first-start result=OK scene=MainMenuSniper coins=500 progress=Gun:1\n"),
              std::string::npos)
        << first.output;
}

TEST(Cli, ErrorsNameTheProblem)
{
    struct Case {
        std::string args;
        std::string message;
    };
    const Case cases[] = {
        {content("content") + " run --scene Nowhere --frames 1", "scene 'Nowhere' is not in the build list"},
        {"--content /nonexistent run", "no content at '/nonexistent'"},
        {content("content") + " run --frames -3", "'-3' is not a number of frames"},
        {content("content") + " run --frames abc", "'abc' is not a number of frames"},
        {content("content") + " run --frames 12x", "'12x' is not a number of frames"},
        {content("content") + " run --frames 99999999999", "'99999999999' frames is more than"},
        {content("content") + " play --frames 1.5", "'1.5' is not a number of frames"},
        {content("content") + " play --size 12x", "'12x' is not a size: give WIDTHxHEIGHT"},
        {content("content") + " play --size big", "'big' is not a size"},
        {content("content") + " play --size 100x100", "'100x100' is outside the sizes a window can have"},
        {content("content") + " play --size 1600x900x2", "'1600x900x2' is not a size"},
        {content("content") + " play --fullscreen --windowed", "--fullscreen excludes --windowed"},
        {content("content") + " fly", "fly"},
        {content("tests/fixtures/core_broken") + " run --scene Broken --frames 2", "content problem(s)"},
        {content("content") + " autoplay --journey nowhere", "no journey named 'nowhere'"},
        {content("content") + " autoplay", "--journey"},
    };
    for (auto& c : cases) {
        auto r = hunt(c.args);
        EXPECT_NE(r.code, 0) << c.args;
        EXPECT_NE(r.output.find(c.message), std::string::npos) << c.args << "\n" << r.output;
    }
}

TEST(Cli, ARunEndsNonZeroWhenTheSceneItLoadsLaterIsBroken)
{
    // The shipped game with its main menu broken: the splash loads it two seconds in,
    // on a worker thread. The problem counts however late in the run it arrives (one
    // frame after the load starts, the engine is stopping when it is reported).
    const auto folder = std::filesystem::temp_directory_path() / ("hunt-cli-broken-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::copy(test::source_root() / "content", folder, std::filesystem::copy_options::recursive);
    { std::ofstream(folder / "scenes" / "MainMenuSniper.json") << "{\"objects\": ["; }
    for (const char* frames : {"122", "600"}) {
        auto r = hunt("--content '" + folder.string() + "' run --scene Start --frames " + frames);
        EXPECT_EQ(r.code, 1) << frames << "\n" << r.output;
        EXPECT_NE(r.output.find("scenes/MainMenuSniper.json: invalid JSON"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("hunt run: 1 content problem(s) reported"), std::string::npos) << frames << "\n" << r.output;
    }
    std::filesystem::remove_all(folder);
}

} // namespace

// state/ is the bottom of the game: the other game folders build on it, so it
// includes none of them (a service that needed a screen, or a screen kept here that
// needed a service, would tie the two into a cycle).
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

TEST(StateLayer, IncludesNoOtherGameFolder)
{
    const char* above[] = {"services/", "menus/", "mission/", "player/", "animals/", "effects/"};
    for (const auto& entry : std::filesystem::directory_iterator(test::source_root() / "state")) {
        std::ifstream file(entry.path());
        std::string line;
        for (int number = 1; std::getline(file, line); ++number) {
            if (line.rfind("#include \"", 0) != 0)
                continue;
            for (const char* folder : above)
                EXPECT_EQ(line.find(std::string("\"") + folder), std::string::npos)
                    << entry.path().filename().string() << ":" << number << ": " << line;
        }
    }
}

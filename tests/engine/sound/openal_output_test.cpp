// The OpenAL output on OpenAL Soft's file back end (no sound card needed): a good
// clip plays and its buffer is shared; missing, damaged, out-of-folder (by "..", an
// absolute path or a link) and unnamed files are each reported once, by name, and
// play as silence.
#include "engine/media/audio.h"
#include "engine/sound/openal_output.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Builds a throwaway content tree for each test and checks what the output does with good and bad
// files in it. SetUp writes an OpenAL Soft configuration that sends sound to a file, and has to
// name it in ALSOFT_CONF before the test opens the output. Beside one real clip lie a damaged one,
// a file outside the content folder and a link to it. The test starts two voices on the good clip,
// then tries the bad ones and expects the voice count to stay at two.
class OpenAlOutputTest : public ::testing::Test {
protected:
    // The process id keeps test processes that run at once out of each other's folders.
    fs::path dir = fs::temp_directory_path() / ("hunt-openal-test-" + std::to_string(::getpid()));

    void SetUp() override
    {
        fs::create_directories(dir / "content/resources/Audio");
        // The unnamed stream closes at the end of the statement, so the file is complete before
        // OpenAL Soft reads it.
        std::ofstream(dir / "alsoft.conf") << "[general]\ndrivers=wave\n[wave]\nfile=" << (dir / "out.wav").string() << "\n";
        ::setenv("ALSOFT_CONF", (dir / "alsoft.conf").c_str(), 1);
        fs::copy_file(test::source_root() / "content/resources/Audio/Click.wav", dir / "content/resources/Audio/Click.wav");
        std::ofstream(dir / "content/resources/Audio/Broken.wav") << "RIFF....WAVEnot really";
        std::ofstream(dir / "secret.wav") << "outside the content folder";
        fs::create_symlink(dir / "secret.wav", dir / "content/resources/Audio/Linked.wav");
    }
    void TearDown() override
    {
        // The error_code overload keeps a failed clean-up from throwing.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
    static std::unique_ptr<engine::AudioClip> clip(std::string file)
    {
        auto c = std::make_unique<engine::AudioClip>();
        c->file = std::move(file);
        c->length = 0.2f;
        return c;
    }
};

TEST_F(OpenAlOutputTest, PlaysGoodFilesAndSilencesBadOnesWithOneErrorEach)
{
    auto game = test::Harness::boot();
    auto out = engine::OpenAlOutput::open(dir / "content");
    ASSERT_TRUE(out) << "OpenAL Soft's wave back end did not open";

    const auto good = clip("resources/Audio/Click.wav");
    out->start_voice(1, *good, 1.0f, 1.0f, false);
    out->start_voice(2, *good, 0.5f, 1.2f, true);
    out->place_voice(2, {.spatial = true, .position = {3, 0, 1}});
    EXPECT_EQ(out->voice_count(), 2u);
    EXPECT_EQ(out->decoded_files(), 1u) << "one buffer for both voices";

    struct Case {
        const char* file;
        const char* error;
    };
    // Case holds bare pointers, so the strings behind c_str() need names that outlive the table.
    const std::string absolute = (dir / "secret.wav").string();
    const std::string absolute_error = "'" + absolute + "' is not inside";
    const Case cases[] = {
        {"resources/Audio/Missing.wav", "Missing.wav: cannot open the file"},
        {"resources/Audio/Broken.wav", "Broken.wav: truncated"},
        {"../secret.wav", "'../secret.wav' is not inside the content folder"},
        {"resources/Audio/Linked.wav", "'resources/Audio/Linked.wav' is not inside the content folder"},
        {absolute.c_str(), absolute_error.c_str()},
        {"", "names no sound file"},
    };
    // Ids run from 11 to 22, clear of the good voices 1 and 2.
    uint32_t voice = 10;
    for (const Case& c : cases) {
        const auto bad = clip(c.file);
        game.expect_error(c.error);
        // The second start repeats the failure; a second log line would make the count below 2.
        for (int twice = 0; twice < 2; ++twice)
            out->start_voice(++voice, *bad, 1.0f, 1.0f, false);
        EXPECT_TRUE(game.logged_error(c.error)) << c.file;
        size_t lines = 0;
        for (const auto& e : game.log().entries())
            lines += e.line.find(c.error) != std::string::npos ? 1 : 0;
        EXPECT_EQ(lines, 1u) << c.file << ": reported once";
        EXPECT_EQ(out->voice_count(), 2u) << c.file << ": plays as silence";
    }

    // Calls on voices it does not have are ignored; stopping frees the voice.
    out->set_voice_volume(99, 0.5f);
    out->pause_voice(99, true);
    out->stop_voice(99);
    // Voice 2 is stopped while paused, which must free it as well.
    out->pause_voice(2, true);
    out->stop_voice(1);
    out->stop_voice(2);
    EXPECT_EQ(out->voice_count(), 0u);
}

} // namespace

// What the shipped missions would sound like, heard through the null output: a shot
// is the selected gun's own sound, a hit thuds on the animal where it stands, the
// map's background sound plays, and every clip has a sound file of its length.
#include "engine/core/game_object.h"
#include "engine/core/world.h"
#include "engine/kit/character_damage.h"
#include "engine/kit/gun.h"
#include "engine/media/audio.h"
#include "engine/media/media_system.h"
#include "engine/media/wav_file.h"
#include "state/constants.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace {

// The cast is unchecked and holds only while the media system runs on the null output, so a
// harness must be booted before this is called.
const engine::NullAudioOutput& output() { return static_cast<engine::NullAudioOutput&>(engine::MediaSystem::get().audio_output()); }

// A voice may have no clip, so that is tested before its path is compared. The asset is a resource
// path without extension, such as "Audio/Hit".
bool playing(const std::string& asset)
{
    for (auto& [id, voice] : output().voices())
        if (voice.clip && voice.clip->resource_path() == asset)
            return true;
    return false;
}

TEST(MissionSounds, ShotsAndTheMapsBackgroundAreHeardInBothMaps)
{
    struct Case {
        const char* scene;
        const char* background;
    };
    for (Case c : {Case{"Desert Hunting", "Audio/Ambience/Desert"}, Case{"Free Hunting", "Audio/Ambience/Industry"}}) {
        auto game = test::Harness::boot({.content = "content", .seed = 3, .values = {{"device.memory_mb", "4096"}}});
        Constants::CurrentSelectedMode = GamePlayMode::Story;
        Constants::currentlevel = 1;
        game.load_scene(c.scene);
        game.step(2);
        EXPECT_TRUE(playing(c.background)) << c.scene;
        ASSERT_TRUE(game.click("Canvas/Instructions/Play")) << c.scene;
        game.step();
        auto* rack = game.find("Player/Eye/Rack")->get_component<engine::WeaponRack>();
        ASSERT_NE(rack->selected(), nullptr) << c.scene;
        // The gun's sound is found through the name of its game object, so renaming a gun in the
        // content without its clip makes this test fail.
        const std::string own = "Audio/Guns/" + rack->selected()->game_object().name();
        game.fire();
        game.step();
        EXPECT_TRUE(playing(own)) << c.scene << ": " << own;
        // Every voice of this clip is checked, since several may be sounding at once.
        for (auto& [id, voice] : output().voices()) {
            if (voice.clip && voice.clip->resource_path() == own) {
                EXPECT_FALSE(voice.placement.spatial) << "the player's own gun is heard flat";
            }
        }
    }
}

TEST(MissionSounds, AnimalsCallAndThudWhereTheyStand)
{
    auto game = test::Harness::boot({.content = "content", .seed = 3, .values = {{"device.memory_mb", "4096"}}});
    Constants::CurrentSelectedMode = GamePlayMode::Story;
    Constants::currentlevel = 1;
    game.load_scene("Desert Hunting");
    game.step(2);
    ASSERT_TRUE(game.click("Canvas/Instructions/Play"));
    bool called = false;
    std::vector<engine::CharacterDamage*> animals;
    // 60 * 40 is 2400 frames, the 40 seconds named below at 60 frames a second. The loop ends at
    // the first animal call with a place in the world.
    for (int frame = 0; frame < 60 * 40 && !called; ++frame) {
        game.step();
        for (auto& [id, voice] : output().voices())
            if (voice.clip && voice.clip->resource_path().starts_with("Audio/Animals/"))
                called = called || voice.placement.spatial;
    }
    EXPECT_TRUE(called) << "some animal calls, from where it is, within 40 s";

    // The animals are collected only now because they come out while the loop above runs.
    animals = engine::find_all<engine::CharacterDamage>();
    ASSERT_FALSE(animals.empty());
    engine::CharacterDamage* animal = animals.front();
    // No step runs between the hit and the checks below. The animal therefore has not moved, which
    // allows an exact comparison of positions, and the pointer kept to the voice stays usable.
    animal->apply_damage(1.0f);
    const engine::NullAudioOutput::Voice* hit = nullptr;
    for (auto& [id, voice] : output().voices())
        if (voice.clip && voice.clip->resource_path() == "Audio/Hit")
            hit = &voice;
    ASSERT_NE(hit, nullptr) << "a hit thuds";
    EXPECT_TRUE(hit->placement.spatial);
    EXPECT_EQ(hit->placement.position, animal->transform().position());
}

TEST(MissionSounds, EveryClipHasASoundFileOfItsLength)
{
    const auto content = test::source_root() / "content";
    int clips = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(content / "resources/Audio")) {
        // The .json files describe the clips, and each names its sound file, so other files in the
        // folder are passed over.
        if (entry.path().extension() != ".json")
            continue;
        auto game = test::Harness::boot({.content = "content"});
        // Turns a file into the path the loader takes: resources/Audio/Hit.json becomes
        // "Audio/Hit". The clip's own file field is relative to the content folder instead, one
        // level higher.
        const std::string path = std::filesystem::relative(entry.path(), content / "resources").replace_extension().generic_string();
        auto* clip = static_cast<engine::AudioClip*>(game.content()->load_asset(path, typeid(engine::AudioClip)));
        ASSERT_NE(clip, nullptr) << path;
        const engine::WavFile wav = engine::read_wav_file(content / clip->file);
        ASSERT_TRUE(wav.ok()) << path << ": " << clip->file << ": " << wav.error;
        // The stored length may differ from that of the sound file by 2 ms, which leaves room for
        // rounding.
        EXPECT_NEAR(clip->length, wav.seconds(), 0.002) << path;
        ++clips;
    }
    // Without a lower bound the test would pass on a folder with no clips in it, having checked
    // nothing.
    EXPECT_GE(clips, 30);
}

} // namespace

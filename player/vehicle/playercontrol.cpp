/*
 * Applies the rules of a vehicle course: what the ground, collisions and triggers do to the ride,
 * and how it ends. on_create() clears the shared Constants, on_first_frame() lists the checkpoints
 * and finds the riding sounds, and each frame then checks the front contact and chooses a sound
 * from the speed and throttle that BikeDrive publishes. Crashes go through crash(), and delayed
 * steps run through invoke. The end menus share open_end_menu(), which opens one menu per ride and
 * stops game time.
 */
#include "player/vehicle/playercontrol.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/media/audio.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/text.h"
#include "state/constants.h"
#include "state/content_names.h"
#include "state/game_log.h"
#include "state/pref_keys.h"
#include "state/ui_manager.h"

#include <string>
#include <string_view>

namespace vehicle {

namespace {

// Sub-mode of the vehicle template in which the course's checkpoints are listed.
constexpr int32_t checkpoint_mode = 2;
// Below this speed both riding sounds are silent.
constexpr float sound_speed = 2.0f;

// The physics body a collider moves with: its object's own, else the nearest above.
engine::RigidBody* body_of(engine::Collider& collider)
{
    if (auto* body = collider.game_object().get_component<engine::RigidBody>())
        return body;
    return collider.game_object().get_component_in_parent<engine::RigidBody>();
}

// Returns null both when no object has the tag and when the object has no AudioSource;
// update_sounds() skips null sources.
engine::AudioSource* audio_of_tag(const char* tag)
{
    auto* object = engine::find_with_tag(tag);
    return object ? object->get_component<engine::AudioSource>() : nullptr;
}

} // namespace

void CourseRules::on_create()
{
    // These values are static and outlive the ride: without the reset, a ride started after a
    // crash would begin with its controls cut.
    Constants::hurdle = false;
    Constants::treefall = false;
    Constants::wheeling = false;
    Constants::checkpointcounter = 0;
}

void CourseRules::crash(float fail_after)
{
    // BikeDrive reads this flag at the start of its frame, drops throttle and steering, and
    // brakes.
    Constants::hurdle = true;
    engine::Time::set_scale(crash_time_scale);
    invoke<&CourseRules::LevelFailMenu>(fail_after);
}

void CourseRules::on_first_frame()
{
    if (engine::Prefs::get_int(PrefKeys::Mode) == checkpoint_mode) {
        // Counted before the loop below switches off all but the first. In other modes
        // totalcheckpoint keeps its content value.
        totalcheckpoint = static_cast<int32_t>(engine::find_all_with_tag(Tags::checkpoint).size());
        // The name is built from the level number: level 3 looks for "Level03(Clone)".
        const std::string name = "Level0" + std::to_string(Constants::currentlevel) + "(Clone)";
        level = engine::find(name);
        checkpoints.clear();
        if (!level && totalcheckpoint == 0) {
            // No checkpoints on this ride (the endless road): nothing to list.
        } else if (!level) {
            GameLog::error(*this, "no course instance named \"" + name + "\" for the checkpoint list");
        } else {
            const auto& course = level->transform();
            // Relies on the checkpoints being the course's first children, in riding order: with 3
            // checkpoints, children 0 to 2 are taken without looking at their tags.
            for (int32_t i = 0; i < totalcheckpoint; ++i) {
                engine::Transform* child = course.child(static_cast<size_t>(i));
                if (!child) {
                    GameLog::error(*this, "\"" + name + "\" has " + std::to_string(course.child_count()) +
                                   " children for " + std::to_string(totalcheckpoint) + " checkpoints");
                    break;
                }
                checkpoints.emplace_back(&child->game_object());
                // Only the first checkpoint stays active; take_checkpoint() switches on the others
                // one by one.
                if (i > 0)
                    child->game_object().set_active(false);
            }
        }
        // The rider sees from the start how many are to pass.
        if (auto* text = checkpointtext.get())
            text->set_text(std::to_string(totalcheckpoint));
    }
    cycletyre = audio_of_tag(Tags::cycletyre);
    cycleneutral = audio_of_tag(Tags::cycleneutral);
    once = true;
}

void CourseRules::on_frame()
{
    if (auto* wheel = fl.get(); wheel && wheel->get_ground_hit(hit) && hit.collider) {
        // Kept after the wheel leaves the ground, because falltile() reads it a second later.
        m_contact = hit.collider;
        react_to_ground(*hit.collider);
    } else {
        // The wheel left the ground: the next contact reacts again, even on the same
        // collider.
        m_reacted_to = nullptr;
    }
    update_sounds();
}

// Called every frame of contact. m_reacted_to remembers the last collider, so a tile or bomb
// reacts once per contact; otherwise resting on one would queue a fall or spawn a fire each frame.
void CourseRules::react_to_ground(engine::Collider& ground)
{
    const auto& tag = ground.game_object().tag();
    const bool same_contact = m_reacted_to.get() == &ground;
    m_reacted_to = &ground;
    // Tested before the repeat check, so the flag is set on every frame of contact. Unlike
    // crash(), this neither slows time nor schedules the fail menu.
    if (tag == Tags::hurdle) {
        Constants::hurdle = true;
        return;
    }
    if ((tag != Tags::tile && tag != Tags::bomb) || same_contact)
        return; // nothing to do, or the same contact as in the previous frames
    if (tag == Tags::tile) {
        invoke<&CourseRules::falltile>(1.0f);
        return;
    }
    engine::Log::info("bomb");
    if (firePrefacb)
        engine::instantiate(firePrefacb, {.position = transform().position(), .rotation = transform().rotation()});
    else
        GameLog::not_set(*this, "firePrefacb", "no fire effect");
    crash(1.0f);
}

// Plays at most one of the two sounds: at speed 5 with throttle the tyre sound, at 5 without it
// the neutral one, at 1.9 neither. bikespeed is unsigned, so reversing is heard too, as neutral
// because accel is false then.
void CourseRules::update_sounds()
{
    auto* tyre = cycletyre.get();
    auto* neutral = cycleneutral.get();
    // Called every frame, so a source already playing is left alone rather than started again.
    auto start = [](engine::AudioSource* source) {
        if (source && !source->is_playing())
            source->play();
    };
    auto stop = [](engine::AudioSource* source) {
        if (source && source->is_playing())
            source->stop();
    };
    if (Constants::bikespeed >= sound_speed) {
        if (Constants::accel) {
            start(tyre);
            stop(neutral);
        } else {
            start(neutral);
            stop(tyre);
        }
    } else {
        stop(tyre);
        stop(neutral);
    }
}

void CourseRules::on_collision_enter(const engine::Collision& collision)
{
    if (!collision.collider)
        return;
    auto& other = *collision.collider;
    const auto& tag = other.game_object().tag();
    if (tag == Tags::hurdle) {
        // With its collider off, the same hurdle cannot be hit again.
        other.set_enabled(false);
        crash(0.5f);
    } else if (tag == Tags::tile) {
        // Hands the tile to the physics at once; its collider stays enabled, unlike in falltile().
        if (auto* body = body_of(other))
            body->set_kinematic(false);
    }
}

void CourseRules::on_trigger_enter(engine::Collider& other)
{
    auto& object = other.game_object();
    const auto& tag = object.tag();
    if (tag == Tags::parking && Constants::checkpointcounter >= totalcheckpoint)
        invoke<&CourseRules::LevelClearMenu>(1.0f);
    if (tag == Tags::hurdle)
        crash(0.5f);
    // `once` is false for a second after a checkpoint is taken, so several colliders of the
    // vehicle entering the same one count as a single pass.
    if (tag == Tags::checkpoint && once)
        take_checkpoint(object);
    if (tag == Tags::treefall)
        Constants::treefall = true;
    if (tag == Tags::bird)
        play_bird_call();
    if (tag == Tags::fliptrigger) {
        if (auto* button = flipbutton.get())
            button->set_active(true);
        // Hides the button again after 2 seconds, whether or not it was pressed.
        invoke<&CourseRules::flipover>(2.0f);
    }
}

// Removes the passed checkpoint and one object tagged as item, then updates the counts and shows
// the next. With 3 checkpoints, the first pass sets the counter to 1, the text to "2" and
// activates entry 1.
void CourseRules::take_checkpoint(engine::GameObject& checkpoint)
{
    engine::destroy(checkpoint);
    if (auto* item = engine::find_with_tag(Tags::item))
        engine::destroy(*item);
    Constants::checkpointcounter += 1;
    totalcheckpoint -= 1;
    if (auto* text = checkpointtext.get())
        text->set_text(std::to_string(totalcheckpoint));
    const int32_t next = Constants::checkpointcounter;
    // After the last checkpoint the counter equals the list's size and nothing is switched on; an
    // empty list is skipped likewise.
    if (next >= 0 && static_cast<size_t>(next) < checkpoints.size())
        if (auto* shown = checkpoints[static_cast<size_t>(next)].get())
            shown->set_active(true);
    once = false;
    invoke<&CourseRules::OnceTrue>(1.0f);
}

void CourseRules::play_bird_call()
{
    constexpr int calls = 3;
    // The draw does not depend on the list's length, so a list shorter than 3 can yield a pick
    // with no clip, which is reported below.
    const int pick = engine::Random::range(0, calls);
    auto* source = audio.get();
    const engine::AudioClip* clip =
        static_cast<size_t>(pick) < birdssounds.size() ? birdssounds[static_cast<size_t>(pick)].get() : nullptr;
    if (!source || !clip) {
        GameLog::error(*this, "bird call " + std::to_string(pick) + " or its audio source is missing");
        return;
    }
    source->play_one_shot(clip);
    source->set_volume(bird_volume);
}

void CourseRules::OnceTrue() { once = true; }

// Reached by the delayed call and also registered as a content method; a second call only repeats
// the same two settings.
void CourseRules::flipover()
{
    if (auto* button = flipbutton.get())
        button->set_active(false);
    Constants::wheeling = false;
}

// Acts on the last ground touched when the delay ends, not on a stored tile. If the wheel has
// since met ground with another tag, or the collider is gone, nothing falls.
void CourseRules::falltile()
{
    auto* tile = m_contact.get();
    if (!tile || !tile->game_object().compare_tag(Tags::tile))
        return;
    if (auto* body = body_of(*tile))
        body->set_kinematic(false);
    // Takes the ground away from under the wheel, as the body is left to the physics.
    tile->set_enabled(false);
}

template <class Manager>
void CourseRules::open_end_menu(const char* name)
{
    // The first end menu wins. A clear and a fail can both be pending, and without this guard the
    // second would open over the first.
    if (m_end_menu_opened)
        return;
    m_end_menu_opened = true;
    // Compared as string_view to test the text; comparing the plain pointers would test addresses.
    // The guard above also limits the unlock to one level per ride.
    if (std::string_view(name) == MenuTemplates::LevelClearMenu)
        engine::Prefs::set_int(PrefKeys::unlocklevels1, engine::Prefs::get_int(PrefKeys::unlocklevels1) + 1);
    Manager::InstantitatePrefab(name);
    // Replaces the crash's time scale; with a delta of 0, BikeDrive stops updating behind the
    // menu.
    engine::Time::set_scale(0.0f);
}

// The template's body is in this source file, so other source files can link only against the
// managers instantiated here.
template void CourseRules::open_end_menu<UIManager>(const char*);
template void CourseRules::open_end_menu<SniperMode::UIManager>(const char*);

} // namespace vehicle

ENGINE_REGISTER_TWINS(playercontrol, "playercontrol", SniperMode::playercontrol, "SniperMode.playercontrol")
{
    r.field("totalcheckpoint", &Self::totalcheckpoint);
    r.field("firePrefacb", &Self::firePrefacb);
    r.field("fl", &Self::fl);
    r.field("checkpoints", &Self::checkpoints);
    r.field("level", &Self::level);
    r.field("birdssounds", &Self::birdssounds);
    r.field("cycletyre", &Self::cycletyre);
    r.field("cycleneutral", &Self::cycleneutral);
    r.field("flipbutton", &Self::flipbutton);
    r.field("rb", &Self::rb);
    r.field("audio", &Self::audio);
    r.field("once", &Self::once);
    r.field("checkpointtext", &Self::checkpointtext);
    r.method("flipover", &Self::flipover);
}

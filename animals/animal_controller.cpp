/*
 * Drives an animal from two triggers, the player coming near and a shot being heard, through one
 * chain of delayed calls: `RunOnFire` waits a second, then `RunWithDelay` picks a reaction from
 * the animal's flags. An attackable ground animal charges, other ground animals speed up, and a
 * flying one takes off along a path. `on_frame` measures the distance for the first trigger and,
 * once `attackon` has set `AttackOn`, slows a charge near its end. `OnDeath` sets `IsDead`, which
 * makes a reaction still pending return without effect, and starts the removal of the object.
 */
#include "animals/animal_controller.h"

#include "animals/petrol.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/kit/outline.h"
#include "engine/kit/spline_mover.h"
#include "engine/media/animation.h"
#include "engine/media/animator.h"
#include "engine/media/camera.h"
#include "engine/media/material.h"
#include "engine/navigation/nav_agent.h"
#include "engine/physics/rigid_body.h"
#include "engine/prefs/pref_store.h"
#include "state/constants.h"
#include "state/content_names.h"
#include "state/game_log.h"
#include "state/pref_keys.h"

#include <glm/geometric.hpp>

// The quoted names are the ones templates and their bindings use, so renaming a member must leave
// its string alone.
ENGINE_REGISTER(AnimalController, "AnimalController")
{
    r.field("IsFlying", &AnimalController::IsFlying);
    r.field("IsAttackable", &AnimalController::IsAttackable);
    r.field("IsGrounded", &AnimalController::IsGrounded);
    r.field("_navMeshAgent", &AnimalController::_navMeshAgent);
    r.field("RunpathContainer", &AnimalController::RunpathContainer);
    r.field("ThermalViewMat", &AnimalController::ThermalViewMat);
    r.field("DefaultMat", &AnimalController::DefaultMat);
    r.field("OutLinerObj", &AnimalController::OutLinerObj);
    r.field("SplineMoveObj", &AnimalController::SplineMoveObj);
    r.field("animation", &AnimalController::animation);
    r.field("animator", &AnimalController::animator);
    r.field("Idle1", &AnimalController::Idle1);
    r.field("Idle2", &AnimalController::Idle2);
    r.field("Run", &AnimalController::Run);
    r.field("Walk", &AnimalController::Walk);
    r.field("Death", &AnimalController::Death);
    r.field("Attack", &AnimalController::Attack);
    r.field("maincamera", &AnimalController::maincamera);
    r.field("IsDead", &AnimalController::IsDead);
    r.field("IsRandomSpawn", &AnimalController::IsRandomSpawn);
    r.field("Myplayer", &AnimalController::Myplayer);
    r.field("Once", &AnimalController::Once);
    r.field("layers", &AnimalController::layers);
    r.field("offset", &AnimalController::offset);
    r.field("DelayCheck", &AnimalController::DelayCheck);
    r.field("AttackOn", &AnimalController::AttackOn);
    r.field("ShowAlert", &AnimalController::ShowAlert);
    r.field("HearingRadius", &AnimalController::HearingRadius);
    r.field("FleeDistance", &AnimalController::FleeDistance);
    r.method("startFromPoint", &AnimalController::startFromPoint);
    r.method("stopOnPoint", &AnimalController::stopOnPoint);
    r.method("RunOnFire", &AnimalController::RunOnFire);
    r.method("OnDeath", &AnimalController::OnDeath);
}

namespace {

// The clips the template names, for the content check: Walk, Run and Death are
// played on the Animation when there is one (and Death on the animator too); the
// others are only named.
[[maybe_unused]] const bool clip_uses_registered = [] {
    engine::register_clip_uses(typeid(AnimalController), [](const engine::Component& c, std::vector<engine::ClipUse>& uses) {
        auto& self = static_cast<const AnimalController&>(c);
        // The same fallback as in `find_animation`, but the result is not stored, since the
        // component is const here.
        const engine::Animation* clips = self.animation ? self.animation.get() : self.get_component<engine::Animation>();
        const engine::Animator* states = self.animator.get();
        if (clips) {
            uses.push_back({"AnimalController.Walk", self.Walk, clips, nullptr});
            uses.push_back({"AnimalController.Run", self.Run, clips, nullptr});
        }
        if (clips || states)
            uses.push_back({"AnimalController.Death", self.Death, clips, states});
        uses.push_back({"AnimalController.Idle1", self.Idle1});
        uses.push_back({"AnimalController.Idle2", self.Idle2});
        uses.push_back({"AnimalController.Attack", self.Attack});
    });
    return true;
}();

// Speeds, metres per second, and clip playback speeds.
constexpr float ground_run_threshold = 2.1f;
constexpr float flying_run_threshold = 1.6f;
constexpr float ground_run_clip_speed = 0.9f;
constexpr float flying_run_clip_speed = 0.8f;
// `reaction_speed` lies above `ground_run_threshold` (2.1) and `calm_speed` below it, so
// `startFromPoint` picks Run after an alarm and Walk after calming down. Keep that order when
// tuning.
constexpr float reaction_speed = 3.5f;
constexpr float calm_speed = 2.0f;
constexpr float creep_speed = 0.7f;
// Path left, metres, at which a closing animal raises its alert and starts creeping.
constexpr float alert_distance = 20.0f;
// Must stay below `alert_distance`: reaching it ends the tracking in `on_frame`, so with a larger
// value the alert could be left uncleared.
constexpr float creep_distance = 7.0f;

bool story_mode() { return Constants::CurrentSelectedMode == GamePlayMode::Story; }

void play_run(engine::Animation& animation, const std::string& clip, float clip_speed)
{
    animation.set_speed(clip, clip_speed);
    animation.play(clip);
}

} // namespace

void AnimalController::on_create()
{
    if (IsGrounded)
        _navMeshAgent = get_component<engine::NavAgent>();
    else
        animation = get_component<engine::Animation>();
    if (IsFlying)
        SplineMoveObj = get_component<engine::SplineMover>();
    maincamera = engine::Camera::main();
    OutLinerObj = get_component<engine::Outline>();
    if (!OutLinerObj)
        GameLog::warning(*this, "the animal has no Outline");
}

void AnimalController::on_first_frame()
{
    transform().detach();
    // The lookup is asked for once, a second after the start. Until it has found a player, an
    // empty `Myplayer` keeps `on_frame` from noticing anyone and makes `RunWithDelay` return
    // early.
    invoke<&AnimalController::getPlayer>(1.0f);
}

void AnimalController::getPlayer() { Myplayer = engine::find_with_tag(Tags::Player); }

engine::Animation* AnimalController::find_animation()
{
    if (!animation)
        animation = get_component<engine::Animation>();
    return animation.get();
}

// Chooses the clip from the current movement speed, so callers must set the speed first. A
// grounded animal at 3.5 m/s is above 2.1 and plays Run at clip speed 0.9; at 2.0 it plays Walk.
// For a spline mover the limit is 1.6 and the run plays at 0.8. Without clips, or without the
// agent or mover, nothing changes.
void AnimalController::startFromPoint()
{
    engine::Animation* clips = find_animation();
    if (IsGrounded) {
        engine::NavAgent* agent = _navMeshAgent.get();
        if (!agent || !clips)
            return;
        if (agent->speed < ground_run_threshold)
            clips->play(Walk);
        else
            play_run(*clips, Run, ground_run_clip_speed);
        return;
    }
    engine::SplineMover* mover = SplineMoveObj.get();
    if (!mover || !clips)
        return;
    if (mover->speed < flying_run_threshold)
        clips->play(Walk);
    else
        play_run(*clips, Run, flying_run_clip_speed);
}

void AnimalController::stopOnPoint() { }

void AnimalController::on_frame()
{
    // With 15 m of path left only the alert is cleared; with 6 m left both tests pass in the same
    // frame, and the agent also drops to 0.7 m/s.
    if (AttackOn) {
        if (engine::NavAgent* agent = _navMeshAgent.get()) {
            const float left = agent->remaining_distance();
            if (left < alert_distance && ShowAlert)
                ShowAlert = false;
            if (left < creep_distance) {
                // Ends the tracking, so the slowdown happens once per charge; the next `attackon`
                // arms it again.
                AttackOn = false;
                agent->speed = creep_speed;
            }
        }
    }
    engine::GameObject* player = Myplayer.get();
    if (player && !story_mode() && DelayCheck) {
        const float distance = glm::distance(transform().position(), player->transform().position());
        if (distance < notice_distance) {
            RunOnFire();
            // Disarmed for 4 s, otherwise a new reaction would be asked for in each frame the
            // player stays near. A player still within range after that sets it off again.
            DelayCheck = false;
            invoke<&AnimalController::CheckTrue>(4.0f);
        }
    }
}

// This second is added to whatever delay came before it: a shot heard with a delay of 0.5 s is
// answered after 1.5 s.
void AnimalController::RunOnFire() { invoke<&AnimalController::RunWithDelay>(1.0f); }

// Only one origin is kept, so a newer shot replaces an unanswered one. The flag tells
// `RunWithDelay` that a shot was heard; the first reaction that gets past its early return uses it
// up, whichever trigger asked for it.
void AnimalController::HearShot(glm::vec3 from, float delay)
{
    m_heard_shot = true;
    m_shot_from = from;
    invoke<&AnimalController::RunOnFire>(delay);
}

void AnimalController::turn_away_from(const engine::GameObject& player)
{
    const glm::vec3 self = transform().position();
    // The player's position mirrored through the animal: with the animal at x = 10 and the player
    // at x = 4, the point to look at is x = 16.
    glm::vec3 away = 2.0f * self - player.transform().position();
    away.y = self.y;
    transform().look_at(away);
}

void AnimalController::RunWithDelay()
{
    engine::GameObject* player = Myplayer.get();
    // Tested when the delay has run out, because the animal may have died or the player's object
    // may have gone since the call was asked for. A heard shot stays marked as unanswered on this
    // return.
    if (IsDead || !player)
        return;
    if (IsGrounded) {
        engine::NavAgent* agent = _navMeshAgent.get();
        if (IsAttackable) {
            // The patrol has to be off before the charge, or it could replace the destination set
            // below with its next waypoint. Nothing in this class switches it on again.
            if (Petrol* patrol = get_component<Petrol>())
                patrol->set_enabled(false);
            if (agent) {
                agent->speed = reaction_speed;
                startFromPoint();
                // This is where the player stands now; the destination is not updated until
                // another reaction runs.
                agent->set_destination(player->transform().position());
            }
            // Until this fires, `on_frame` does not look at the path left, so a short remainder of
            // the patrol's path cannot end the charge in its first second.
            invoke<&AnimalController::attackon>(1.0f);
        } else {
            if (agent)
                agent->speed = reaction_speed;
            startFromPoint();
            if (!story_mode()) {
                turn_away_from(*player);
                // Restarts the route from its first waypoint. It takes effect when the agent next
                // arrives, since the patrol reads the index only then.
                if (Petrol* patrol = get_component<Petrol>())
                    patrol->destPoint = 0;
                // In Story mode this call is not made, so the reaction itself never brings the
                // animal back to a walk.
                invoke<&AnimalController::DownSpeedWithDelay>(4.0f);
            }
            if (m_heard_shot && agent) {
                glm::vec3 away = transform().position() - m_shot_from;
                away.y = 0.0f;
                // A shot from the animal's own spot, or from straight above or below it, gives no
                // direction, and normalizing a zero vector would divide by zero. Otherwise, with
                // the shot 10 m to one side and `FleeDistance` at 35, the goal is 35 m to the
                // opposite side.
                if (glm::length(away) > 1e-3f)
                    agent->set_destination(transform().position() + glm::normalize(away) * FleeDistance);
            }
        }
    }
    m_heard_shot = false; // answered
    if (IsFlying) {
        engine::SplineMover* mover = SplineMoveObj.get();
        // A mover that already has a path is left alone, so a second alarm does not restart a
        // flight.
        if (mover && !mover->path) {
            turn_away_from(*player);
            mover->started_by_owner = true;
            mover->path = game_object().get_component_in_children<engine::PathContainer>();
            // The mover's path is still empty here, so each later alarm searches again and repeats
            // the warning.
            if (!mover->path) {
                GameLog::warning(*this, "a flying animal has no PathContainer to take off along");
                return;
            }
            mover->move_to_path = true;
            mover->start();
        }
    }
}

void AnimalController::DownSpeedWithDelay()
{
    if (engine::NavAgent* agent = _navMeshAgent.get())
        agent->speed = calm_speed;
    startFromPoint();
}

void AnimalController::attackon() { AttackOn = true; }

void AnimalController::CheckTrue() { DelayCheck = true; }

void AnimalController::ShowAlertOn() { ShowAlert = false; }

void AnimalController::LevelFailed() { }

void AnimalController::OnDeath()
{
    // The stored total rises by one per call, so this is to be called once per animal.
    engine::Prefs::set_int(PrefKeys::TotalKilled, engine::Prefs::get_int(PrefKeys::TotalKilled) + 1);
    IsDead = true;
    if (engine::Outline* outline = OutLinerObj.get())
        outline->set_enabled(false);
    engine::Animation* clips = find_animation();
    // Looked up on the object because `on_create` fills the stored references only for flying and
    // for grounded animals.
    if (engine::SplineMover* mover = get_component<engine::SplineMover>())
        mover->stop();
    if (engine::NavAgent* agent = get_component<engine::NavAgent>())
        agent->set_enabled(false);
    // The mover was stopped above, so from here on a physics body, not the path, moves a flying
    // animal.
    if (IsFlying)
        game_object().add_component<engine::RigidBody>();
    if (clips) {
        clips->play(Death);
        // The delay is the clip's own length, so the animation is switched off as the death clip
        // ends. A clip longer than the 4 s before removal never gets that far.
        invoke<&AnimalController::StopAnimation>(clips->clip_length(Death));
    }
    if (engine::Animator* states = animator.get()) {
        states->play(Death);
        invoke<&AnimalController::StopAnimation>(states->current_state(0).length);
    }
    engine::destroy(game_object(), 4.0f);
}

void AnimalController::StopAnimation()
{
    // Switching off the controller as well ends its `on_frame` checks on the dead animal.
    set_enabled(false);
    if (engine::Animation* clips = animation.get())
        clips->set_enabled(false);
    if (engine::Animator* states = animator.get())
        states->set_enabled(false);
}

// Works depth first, an object before its children; a null `go` changes nothing.
void AnimalController::SetLayerRecursively(engine::GameObject* go, int layerNumber)
{
    if (!go)
        return;
    go->set_layer(layerNumber);
    for (engine::Transform* child : go->transform().children())
        SetLayerRecursively(&child->game_object(), layerNumber);
}

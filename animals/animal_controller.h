#pragma once
// A hunted animal's behaviour: its movement animation, its reaction to the player
// (outside Story mode, within 40 m) and its death (`OnDeath`, bound to the hit
// points' `onDie` in the template). Details: docs/game.md ("Component notes").

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <glm/vec3.hpp>

#include <cstdint>
#include <string>

namespace engine {
class Animation;
class Animator;
class Camera;
class GameObject;
class Material;
class NavAgent;
class Outline;
class PathContainer;
class SplineMover;
} // namespace engine

class AnimalController final : public engine::Behaviour {
public:
    bool IsFlying = false;
    bool IsAttackable = false;
    bool IsGrounded = false;
    // Taken at creation when `IsGrounded`; may be empty when the template lacks it.
    engine::Ref<engine::NavAgent> _navMeshAgent;
    // Not read by the controller: a flying animal's route is found below the animal.
    engine::Ref<engine::PathContainer> RunpathContainer;
    // Not read by the controller.
    engine::Ref<engine::Material> ThermalViewMat;
    engine::Ref<engine::Material> DefaultMat;
    // Taken at creation; switched off at death.
    engine::Ref<engine::Outline> OutLinerObj;
    // Taken at creation when `IsFlying`.
    engine::Ref<engine::SplineMover> SplineMoveObj;
    // Taken at creation for animals that are not grounded, otherwise looked up when
    // first needed; may stay empty.
    engine::Ref<engine::Animation> animation;
    // Set in the template only; may be empty.
    engine::Ref<engine::Animator> animator;
    // Clip names; `Death` is also the animator's state name. `Idle1`, `Idle2` and
    // `Attack` are not played by the controller.
    std::string Idle1, Idle2, Run, Walk, Death, Attack;
    // The main camera at creation (empty when there is none); not otherwise used.
    engine::Ref<engine::Camera> maincamera;
    bool IsDead = false;
    bool IsRandomSpawn = false;
    // The object tagged "Player"; empty until `getPlayer` found one.
    engine::Ref<engine::GameObject> Myplayer;
    bool Once = true;
    int32_t layers = 0; // layer mask; not read
    float offset = 5.0f;
    // The proximity trigger is armed.
    bool DelayCheck = true;
    // A charging animal is closing in on the player.
    bool AttackOn = false;
    // Cleared the first time a closing animal has less than 20 m of path left.
    bool ShowAlert = true;
    // Metres within which the animal hears a shot and reacts as to `RunOnFire`
    // (animals/shot_alarm.h); 0: it hears none.
    float HearingRadius = 0.0f;
    // Metres a harmless ground animal runs straight away from a shot it heard.
    float FleeDistance = 35.0f;

    void getPlayer();
    void startFromPoint();
    void stopOnPoint();
    void RunOnFire();
    void RunWithDelay();
    // A shot fired at `from` was heard: `RunOnFire` after `delay` seconds, and then a
    // harmless ground animal also runs `FleeDistance` metres straight away from
    // `from`, in every mode (the reaction's own turn applies outside Story mode).
    void HearShot(glm::vec3 from, float delay);
    void DownSpeedWithDelay();
    void attackon();
    void CheckTrue();
    void ShowAlertOn();
    void LevelFailed();
    void OnDeath();
    void StopAnimation();
    // Sets the layer of `go` and of all its descendants, inactive ones included.
    static void SetLayerRecursively(engine::GameObject* go, int layerNumber);

    // Straight-line distance below which the player is noticed, metres.
    static constexpr float notice_distance = 40.0f;

    void on_create() override;
    void on_first_frame() override;
    void on_frame() override;

private:
    engine::Animation* find_animation();
    // Turns the animal to face directly away from the player, keeping level.
    void turn_away_from(const engine::GameObject& player);
    bool m_heard_shot = false;
    glm::vec3 m_shot_from{0.0f};
};

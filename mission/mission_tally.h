#pragma once
// The mission's tally: every kill goes into the trophy book (state/trophy_table.h)
// as it is published (mission/kill_facts.h), and the star rating counts rounds
// fired by the player's guns, animals killed and seconds of mission clock while the
// mission is being played (`MissionSetup::mission_running`: from Play to the last
// kill, not while paused). One per hunting mission scene; a scene without one keeps
// no trophies and rates nothing.
//
// A kill in the story mode is kept with its map ("desert", "industry") and level;
// in the other modes with the mission scene's name and level 0.
//
// `rate_completion()` is asked by the completion menu (mission/mission_stars.h):
// in the story mode it rates the level being played (state/star_rating.h) on the
// map in use and keeps the rating; other modes have no levels to rate.
//
// Content: {"type": "MissionTally", "StarAccuracy": 0.75, "StarTimeShare": 0.5}

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "state/star_rating.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace engine {
class Gun;
} // namespace engine

class MissionTally final : public engine::Behaviour {
public:
    // The tally of the scene, the last one created; empty once it is gone.
    static engine::Ref<MissionTally> current;

    float StarAccuracy = 0.75f;  // kills per round fired for the accuracy star
    float StarTimeShare = 0.5f;  // share of the time limit for the speed star

    void on_create() override;
    void on_frame() override;

    int rounds() const { return m_rounds; }
    int kills() const { return m_kills; }
    float seconds() const { return m_seconds; }

    // Rates the completed story level and keeps the rating; the stars earned, or
    // nothing outside the story mode (or when the level is not a level number).
    std::optional<int> rate_completion();

private:
    // Counts what happened since the last frame, once play has begun.
    void count();

    bool m_started = false;
    int m_rounds = 0;
    int m_kills = 0;
    float m_seconds = 0.0f;
    int32_t m_counter = 0; // the remaining-kill counter as last seen
    std::vector<std::pair<engine::Ref<engine::Gun>, int>> m_guns; // rounds each gun had fired when last looked at
    std::optional<int> m_rated;
};

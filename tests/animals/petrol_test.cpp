// The patrol route: the order waypoints are walked in, the end of a one-way route,
// resetting the index, agents off the navigation mesh, and rebuilding the route.
#include "animals/petrol.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/navigation/nav_agent.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <string>
#include <vector>

namespace {

test::Harness boot_route()
{
    auto game = test::Harness::boot({.content = "tests/fixtures/animals", .seed = 3});
    game.load_scene("Route");
    return game;
}

// The waypoint of the route nearest `p`, as an index into A, B, C.
int nearest_waypoint(test::Harness& game, glm::vec3 p)
{
    const char* names[] = {"Route/A", "Route/B", "Route/C"};
    int best = -1;
    float best_distance = 1e9f;
    for (int i = 0; i < 3; ++i) {
        const glm::vec3 w = game.find(names[i])->transform().position();
        const float d = glm::distance(glm::vec2(w.x, w.z), glm::vec2(p.x, p.z));
        if (d < best_distance) {
            best_distance = d;
            best = i;
        }
    }
    return best;
}

// Steps up to `seconds` and returns the waypoints the walker was sent to, in order,
// stopping early once `count` are recorded or the walker is gone.
std::vector<int> record_visits(test::Harness& game, double seconds, size_t count)
{
    std::vector<int> visits;
    bool had = false;
    glm::vec3 last{0.0f};
    for (int frame = 0; frame < static_cast<int>(seconds * 60) && visits.size() < count; ++frame) {
        game.step();
        engine::GameObject* walker = game.find("Walker");
        if (!walker)
            break;
        auto* agent = walker->get_component<engine::NavAgent>();
        if (agent->has_destination() && (!had || glm::distance(agent->destination(), last) > 0.01f)) {
            last = agent->destination();
            had = true;
            visits.push_back(nearest_waypoint(game, last));
        }
    }
    return visits;
}

Petrol& walker_patrol(test::Harness& game) { return *game.find("Walker")->get_component<Petrol>(); }

} // namespace

TEST(Petrol, LoopingRouteGoesRoundAndRound)
{
    auto game = boot_route();
    EXPECT_EQ(record_visits(game, 20.0, 5), (std::vector<int>{0, 1, 2, 0, 1}));
    ASSERT_NE(game.find("Walker"), nullptr);
    EXPECT_FALSE(game.find("Walker")->get_component<engine::NavAgent>()->auto_braking);
}

TEST(Petrol, OneWayRouteEndsWithTheAnimalAtTheLastWaypoint)
{
    auto game = boot_route();
    walker_patrol(game).Loop = false;
    EXPECT_EQ(record_visits(game, 20.0, 4), (std::vector<int>{0, 1, 2}));
    // Destroyed on arrival at C: it stands within the arrival distance of it.
    EXPECT_EQ(game.find("Walker"), nullptr);
}

TEST(Petrol, ResettingTheIndexTakesEffectAtTheNextArrival)
{
    auto game = boot_route();
    EXPECT_EQ(record_visits(game, 20.0, 2), (std::vector<int>{0, 1}));
    Petrol& patrol = walker_patrol(game);
    auto* agent = game.find("Walker")->get_component<engine::NavAgent>();
    const glm::vec3 heading_to = agent->destination();
    patrol.destPoint = 0;
    game.step();
    EXPECT_LT(glm::distance(agent->destination(), heading_to), 0.01f);
    // Still heading for B (recorded first), then back to A instead of on to C.
    EXPECT_EQ(record_visits(game, 20.0, 2), (std::vector<int>{1, 0}));
}

TEST(Petrol, AgentOffTheMeshAdvancesOnlyWhenAskedAndNeverMoves)
{
    auto game = boot_route();
    game.run_for(1.0);
    engine::GameObject* floating = game.find("Floating");
    auto* agent = floating->get_component<engine::NavAgent>();
    auto& patrol = *floating->get_component<Petrol>();
    ASSERT_FALSE(agent->is_on_nav_mesh());
    EXPECT_EQ(patrol.destPoint, 0); // the every-frame check leaves it alone
    patrol.GotoNextPoint();
    patrol.GotoNextPoint();
    EXPECT_EQ(patrol.destPoint, 2);
    patrol.GotoNextPoint();
    EXPECT_EQ(patrol.destPoint, 0);
    EXPECT_FALSE(agent->has_destination());
    EXPECT_EQ(floating->transform().position(), glm::vec3(0, 30, 0));
}

TEST(Petrol, FillPointsRebuildsTheRouteFromChildren)
{
    auto game = boot_route();
    Petrol& patrol = walker_patrol(game);
    game.step();

    // A parent without children leaves an empty route: the walker stands still.
    patrol.FillPoints(&game.find("Empty")->transform());
    EXPECT_TRUE(game.logged("Filling"));
    EXPECT_TRUE(patrol.points.empty());
    auto* agent = game.find("Walker")->get_component<engine::NavAgent>();
    agent->reset_path();
    game.run_for(2.0);
    EXPECT_FALSE(agent->has_destination());

    // Refilled from the route: children in order, the index kept.
    patrol.destPoint = 1;
    patrol.FillPoints(&game.find("Route")->transform());
    ASSERT_EQ(patrol.points.size(), 3u);
    EXPECT_EQ(patrol.points[2].get(), &game.find("Route/C")->transform());
    EXPECT_EQ(patrol.destPoint, 1);
}

TEST(Petrol, IndexOutsideTheRouteIsBroughtBackInsteadOfReadPastTheEnd)
{
    auto game = boot_route();
    game.step();
    Petrol& patrol = walker_patrol(game);
    patrol.destPoint = 7; // e.g. left over from a longer route before FillPoints
    patrol.GotoNextPoint();
    EXPECT_EQ(patrol.destPoint, 1);
    auto* agent = game.find("Walker")->get_component<engine::NavAgent>();
    EXPECT_EQ(nearest_waypoint(game, agent->destination()), 0);
    EXPECT_EQ(game.error_count(), 0u);
}

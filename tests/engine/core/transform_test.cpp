// World poses of transforms through writes at several depths and re-parenting.
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "tests/support/harness.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using engine::ParentMode;
using engine::Space;
using engine::Transform;

// The world pose worked out from local values alone, by walking the parent chain.
struct Pose {
    glm::mat4 matrix{1.0f};
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 scale{1.0f};
};

// Recurses up to the root using only local getters, so no cached world value can enter the
// expected result.
Pose walked_pose(const Transform& t)
{
    // Read from right to left: a point is scaled first, then rotated, then moved. Another order
    // would disagree as soon as rotation and uneven scale meet.
    glm::mat4 local = glm::translate(glm::mat4(1.0f), t.local_position()) * glm::mat4_cast(t.local_rotation()) *
                      glm::scale(glm::mat4(1.0f), t.local_scale());
    if (!t.parent())
        return {local, t.local_position(), t.local_rotation(), t.local_scale()};
    Pose p = walked_pose(*t.parent());
    // Rotation and scale are multiplied up separately and not taken from the matrix. An uneven
    // scale above a rotation shears the matrix, and a sheared matrix no longer splits into a plain
    // rotation and scale.
    return {p.matrix * local, glm::vec3(p.matrix * glm::vec4(t.local_position(), 1.0f)), p.rotation * t.local_rotation(),
            p.scale * t.local_scale()};
}

// An absolute margin that suits the small coordinates used here; float rounding grows with the
// size of the values.
constexpr float tolerance = 1e-5f;

void expect_pose(const Transform& t, const std::string& what)
{
    // Failures inside the loops name only an index, so the trace adds the step and the transform
    // being read.
    SCOPED_TRACE(what + ", reading " + t.game_object().name());
    Pose want = walked_pose(t);
    glm::mat4 m = t.local_to_world();
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            EXPECT_NEAR(m[c][r], want.matrix[c][r], tolerance) << "matrix[" << c << "][" << r << "]";
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(t.position()[i], want.position[i], tolerance) << "position " << i;
        EXPECT_NEAR(t.lossy_scale()[i], want.scale[i], tolerance) << "scale " << i;
    }
    // A quaternion and its negation describe the same rotation, so a dot product near -1 is as
    // good as one near 1.
    EXPECT_NEAR(std::abs(glm::dot(t.rotation(), want.rotation)), 1.0f, tolerance) << "rotation";
    glm::vec3 point = t.transform_point({1, 2, 3}), want_point(want.matrix * glm::vec4(1, 2, 3, 1));
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(point[i], want_point[i], tolerance) << "transform_point " << i;
}

// root -> a -> b -> c, and root -> s (a sibling branch), other (a second root).
struct Tree {
    // Declared before the map and so destroyed after it. The map holds plain pointers to
    // transforms that belong to this engine.
    test::Harness h = test::Harness::boot({.services = false});
    std::map<std::string, Transform*> t;

    Tree()
    {
        for (const char* name : {"root", "a", "b", "c", "s", "other"})
            t[name] = &h.engine().create_object(name).transform();
        // Parents are set before the positions below, so those are written as values relative to
        // the parent.
        t["a"]->set_parent(t["root"], ParentMode::KeepLocal);
        t["b"]->set_parent(t["a"], ParentMode::KeepLocal);
        t["c"]->set_parent(t["b"], ParentMode::KeepLocal);
        t["s"]->set_parent(t["root"], ParentMode::KeepLocal);
        t["root"]->set_local_position({1, 0, 0});
        t["a"]->set_local_position({0, 2, 0});
        t["a"]->set_local_euler_angles({0, 90, 0});
        t["b"]->set_local_position({0, 0, 3});
        // The turned parent and uneven scale make a wrong multiplication order visible; with equal
        // scales some mistakes would cancel out.
        t["b"]->set_local_scale({2, 1, 0.5f});
        // Worked through: scaled by b's (2, 1, 0.5) and moved by its (0, 0, 3), this gives (2, 1,
        // 3.5) in a's space, before a's turn and the offsets of a and root.
        t["c"]->set_local_position({1, 1, 1});
        t["s"]->set_local_position({-1, 0, 0});
        t["other"]->set_local_position({5, 5, 5});
        t["other"]->set_local_euler_angles({30, 0, 10});
    }
    // Uses at() so that a mistyped name throws; the map's own operator[] would insert a null
    // pointer, which would then be dereferenced.
    Transform& operator[](const std::string& name) { return *t.at(name); }
};

TEST(TransformWorld, WorldPoseFollowsWritesReadAtSeveralDepths)
{
    // Each step writes one thing and then reads one transform (not all of them), so
    // stale caches left behind by an earlier step show up later.
    struct Step {
        const char* what;
        std::function<void(Tree&)> write;
        const char* read;
    };
    // The order is part of the test. Each step starts from the values and caches left by those
    // before it, so moving or inserting a step changes what the later ones exercise.
    const std::vector<Step> steps = {
        {"the leaf read first", [](Tree&) {}, "c"},
        {"root moved", [](Tree& t) { t["root"].set_local_position({4, 0, -2}); }, "b"},
        {"root turned while only b is clean", [](Tree& t) { t["root"].set_local_rotation(glm::angleAxis(0.7f, glm::vec3(0, 0, 1))); }, "c"},
        {"middle scaled unevenly", [](Tree& t) { t["a"].set_local_scale({1, 3, 2}); }, "c"},
        {"root moved twice unread", [](Tree& t) {
             // The second write finds the subtree already out of date and must not lose the effect
             // of the first. The read goes to s, a branch no earlier step has read.
             t["root"].translate({0, 1, 0}, Space::World);
             t["root"].rotate({0, 45, 0}, Space::Self);
         }, "s"},
        {"leaf's matrix read alone between two ancestor moves", [](Tree& t) {
             t["root"].set_local_position({2, 0, 0});
             (void)t["c"].local_to_world();
             // Just before this, c had only its matrix read, not its position or rotation. The
             // move has to reach all of them, whichever were up to date.
             t["b"].set_local_position({0, 1, 3});
         }, "c"},
        {"deep leaf placed in world space", [](Tree& t) { t["c"].set_position({7, 8, 9}); }, "c"},
        {"mid rotated in world space", [](Tree& t) { t["b"].rotate({10, 0, 0}, Space::World); }, "c"},
        {"mid turned about an axis", [](Tree& t) { t["a"].rotate_around_axis({1, 1, 0}, 33.0f, Space::Self); }, "b"},
        {"mid looks at a point", [](Tree& t) { t["b"].look_at({0, 0, 0}); }, "c"},
        {"world angles set deep", [](Tree& t) { t["c"].set_euler_angles({0, 0, 45}); }, "a"},
        {"sibling order changed", [](Tree& t) { t["s"].set_sibling_index(0); }, "c"},
        {"branch moved under another root, keeping local values", [](Tree& t) { t["b"].set_parent(&t["other"], ParentMode::KeepLocal); }, "c"},
        {"new parent moved", [](Tree& t) { t["other"].set_local_position({-3, 0, 1}); }, "c"},
        {"branch moved back, keeping its world pose", [](Tree& t) { t["b"].set_parent(&t["s"], ParentMode::KeepWorld); }, "b"},
        {"old parent moved after the branch left", [](Tree& t) { t["other"].set_local_position({9, 9, 9}); }, "c"},
        {"branch made a root", [](Tree& t) { t["b"].detach(); }, "c"},
        {"old ancestor moved", [](Tree& t) { t["root"].set_local_scale({2, 2, 2}); }, "s"},
    };
    // One tree serves the whole list, since a fresh one per step would have no stale state to
    // find.
    Tree tree;
    for (const Step& step : steps) {
        step.write(tree);
        expect_pose(tree[step.read], step.what);
    }
    // Reads every transform once more, which catches a change that reached the one a step read but
    // not its relatives.
    for (const char* name : {"root", "a", "b", "c", "s", "other"})
        expect_pose(tree[name], "at the end");
}

TEST(TransformWorld, ReparentingKeepsWhatItSays)
{
    Tree tree;
    Transform& c = tree["c"];
    // Taken as copies before the parent changes, because the getters report the new state
    // afterwards. The reference c itself stays valid through re-parenting.
    const glm::vec3 world = c.position(), scale = c.lossy_scale();
    const glm::quat rotation = c.rotation();
    c.set_parent(&tree["other"], ParentMode::KeepWorld);
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(c.position()[i], world[i], tolerance);
        EXPECT_NEAR(c.lossy_scale()[i], scale[i], tolerance);
    }
    EXPECT_NEAR(std::abs(glm::dot(c.rotation(), rotation)), 1.0f, tolerance);

    const glm::vec3 local = c.local_position();
    c.set_parent(&tree["s"], ParentMode::KeepLocal);
    // Compared exactly, because KeepLocal leaves the stored value alone. KeepWorld above has to
    // compute new local values, so it needs the tolerance.
    EXPECT_EQ(c.local_position(), local);
    expect_pose(c, "kept local values under a new parent");
}

} // namespace

// The frame's draw list: many objects of one mesh make one batch per part; models
// are posed, hidden and far objects are left out, colliders stand in for objects
// without a model, terrain is its own kind, outlined objects are listed again.
#include "engine/render/draw_list.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/kit/outline.h"
#include "engine/media/mesh.h"
#include "engine/media/renderer.h"
#include "engine/physics/collider.h"
#include "tests/support/harness.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

using engine::Mesh;
using engine::render::Batch;
using engine::render::BatchKind;
using engine::render::DrawList;
using engine::render::DrawView;

class DrawListTest : public ::testing::Test {
protected:
    test::Harness game = test::Harness::boot({.content = "tests/fixtures/mesh"});
    DrawList list;

    // Looking along +Z from (0, 1, -10), as the renderer builds its matrices.
    static DrawView view(float draw_distance = 500.0f)
    {
        DrawView v;
        const glm::vec3 eye{0.0f, 1.0f, -10.0f};
        v.eye = eye;
        v.view_projection = glm::perspective(glm::radians(60.0f), 16.0f / 9.0f, 0.3f, 1000.0f) *
                            glm::scale(glm::mat4(1.0f), {-1.0f, 1.0f, 1.0f}) *
                            glm::lookAt(eye, eye + glm::vec3(0, 0, 1), glm::vec3(0, 1, 0));
        v.draw_distance = draw_distance;
        return v;
    }

    engine::Renderer& thing(const std::string& mesh, glm::vec3 at)
    {
        auto& o = game.engine().create_object("Thing");
        o.transform().set_position(at);
        auto& r = o.add_component<engine::Renderer>();
        r.mesh = mesh;
        return r;
    }

    size_t instances_of(const Mesh* mesh) const
    {
        size_t n = 0;
        for (const Batch& b : list.batches())
            if (b.mesh == mesh)
                n += b.count;
        return n;
    }
};

TEST_F(DrawListTest, ManyObjectsOfOneMeshAreOneBatchPerPartPosedByTheirNodes)
{
    const Mesh* model = Mesh::find("Models/two_parts");
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->parts.size(), 2u);
    for (int i = 0; i < 100; ++i)
        thing("Models/two_parts", {float(i % 10) - 5.0f, 0.0f, 10.0f + float(i / 10)});
    for (int i = 0; i < 30; ++i)
        thing("Sphere", {float(i % 6) - 3.0f, 0.0f, 5.0f});
    game.step();
    list.gather(game.engine(), view());

    size_t model_batches = 0;
    for (const Batch& b : list.batches())
        if (b.mesh == model) {
            ++model_batches;
            EXPECT_EQ(b.count, 100u);
            EXPECT_EQ(b.kind, BatchKind::Lit);
        }
    EXPECT_EQ(model_batches, 2u);
    EXPECT_EQ(instances_of(Mesh::builtin("Sphere")), 30u);
    EXPECT_EQ(list.stats().culled, 0u);

    // A part's instance carries its object's matrix times its node's (the head
    // sits at (0, 0.5, 1) from the body), and the material's colour.
    std::vector<glm::mat4> nodes;
    model->pose(nullptr, 0.0f, nodes);
    const auto& in = list.instances();
    for (const Batch& b : list.batches()) {
        if (b.mesh != model)
            continue;
        const engine::MeshPart& part = model->parts[size_t(b.part)];
        const glm::vec3 expected = glm::vec3(nodes[size_t(part.node)][3]) + glm::vec3(-5.0f, 0.0f, 10.0f);
        const glm::vec3 got = glm::vec3(in[b.first].model[3]);
        EXPECT_NEAR(glm::distance(got, expected), 0.0f, 1e-4f);
        EXPECT_NEAR(in[b.first].color.r, 0.8f, 1e-5f);
        EXPECT_LT(in[b.first].extra.x, 0.0f); // rigid
    }

    // Steady state: a second gather of the same scene gives the same list.
    const size_t before = list.instances().size();
    list.gather(game.engine(), view());
    EXPECT_EQ(list.instances().size(), before);
}

TEST_F(DrawListTest, SkinnedInstancesEachGetTheirOwnJointMatrices)
{
    const Mesh* model = Mesh::find("Models/skinned");
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->skins.size(), 1u);
    const size_t joints = model->skins[0].joints.size();
    thing("Models/skinned", {0, 0, 10});
    thing("Models/skinned", {3, 0, 10});
    game.step();
    list.gather(game.engine(), view());

    ASSERT_EQ(list.joints().size(), 2 * joints);
    std::vector<float> bases;
    for (const Batch& b : list.batches())
        if (b.mesh == model)
            for (uint32_t i = b.first; i < b.first + b.count; ++i)
                bases.push_back(list.instances()[i].extra.x);
    ASSERT_EQ(bases.size(), 2u);
    std::sort(bases.begin(), bases.end());
    EXPECT_EQ(bases[0], 0.0f);
    EXPECT_EQ(bases[1], float(joints));
    // At bind every joint matrix is the identity.
    for (const glm::mat4& m : list.joints())
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(glm::distance(m[c], glm::mat4(1.0f)[c]), 0.0f, 1e-4f);
}

TEST_F(DrawListTest, HiddenBehindAndFarObjectsAreLeftOut)
{
    thing("Sphere", {0, 0, 10});              // in view
    thing("Sphere", {0, 0, -30});             // behind the eye
    thing("Sphere", {0, 0, 400});             // beyond a 200 m draw distance
    thing("Sphere", {0, 0, 12}).set_enabled(false);
    auto& inactive = thing("Sphere", {0, 0, 14});
    inactive.game_object().set_active(false);
    game.step();
    list.gather(game.engine(), view(200.0f));
    EXPECT_EQ(instances_of(Mesh::builtin("Sphere")), 1u);
    EXPECT_EQ(list.stats().culled, 2u);

    list.gather(game.engine(), view(1000.0f));
    EXPECT_EQ(instances_of(Mesh::builtin("Sphere")), 2u);
}

TEST_F(DrawListTest, CollidersStandInWithoutAModelAndTerrainIsGround)
{
    // A solid box with no renderer shows as its box; one whose renderer is off is
    // hidden; an unloadable model shows its collider, a loaded one does not.
    auto& crate = game.engine().create_object("Crate");
    crate.transform().set_position({0, 0, 10});
    crate.add_component<engine::BoxCollider>().size = {2, 1, 3};
    auto& hidden = game.engine().create_object("Hidden");
    hidden.transform().set_position({2, 0, 10});
    hidden.add_component<engine::BoxCollider>();
    hidden.add_component<engine::Renderer>().set_enabled(false);
    game.expect_error("Models/Nowhere");
    auto& missing = thing("Models/Nowhere", {-2, 0, 10});
    missing.game_object().add_component<engine::SphereCollider>();
    auto& model = thing("Models/two_parts", {4, 0, 10});
    model.game_object().add_component<engine::BoxCollider>();
    auto& ground = game.engine().create_object("Ground");
    auto& terrain = ground.add_component<engine::TerrainCollider>();
    terrain.columns = terrain.rows = 9;
    terrain.spacing = 10.0f;
    ground.transform().set_position({-40, 0, -10});
    game.step();
    list.gather(game.engine(), view());

    EXPECT_EQ(instances_of(Mesh::builtin("Box")), 1u);
    EXPECT_EQ(instances_of(Mesh::builtin("Sphere")), 1u);
    EXPECT_EQ(instances_of(Mesh::find("Models/two_parts")), 2u);
    const Batch* ground_batch = nullptr;
    for (const Batch& b : list.batches())
        if (b.kind == BatchKind::Terrain)
            ground_batch = &b;
    ASSERT_NE(ground_batch, nullptr);
    EXPECT_FALSE(ground_batch->casts_shadows);
    // Smooth, shared vertices: a 9 x 9 grid keeps its 81 vertices, normals up.
    EXPECT_EQ(ground_batch->mesh->vertices.size(), 81u);
    for (const engine::MeshVertex& v : ground_batch->mesh->vertices)
        EXPECT_GT(v.normal.y, 0.99f);
    // The crate's box is scaled to its size.
    for (const Batch& b : list.batches()) {
        if (b.mesh == Mesh::builtin("Box")) {
            EXPECT_NEAR(glm::length(glm::vec3(list.instances()[b.first].model[2])), 3.0f, 1e-4f);
        }
    }
}

TEST_F(DrawListTest, OutlinedObjectsAreListedAgainInTheirOutlineColour)
{
    auto& animal = game.engine().create_object("Animal");
    animal.transform().set_position({0, 0, 10});
    auto& outline = animal.add_component<engine::Outline>();
    outline.color = {1.0f, 0.5f, 0.0f, 1.0f};
    auto& body = game.engine().create_object("Body");
    body.transform().set_parent(&animal.transform(), engine::ParentMode::KeepLocal);
    body.add_component<engine::Renderer>().mesh = "Models/two_parts";
    thing("Sphere", {1, 0, 10});
    game.step();

    DrawView v = view();
    v.outlines = true;
    list.gather(game.engine(), v);
    size_t outlined = 0;
    for (const Batch& b : list.outline_batches()) {
        outlined += b.count;
        EXPECT_EQ(b.mesh, Mesh::find("Models/two_parts"));
        EXPECT_EQ(list.outline_instances()[b.first].color, glm::vec4(1.0f, 0.5f, 0.0f, 1.0f));
    }
    EXPECT_EQ(outlined, 2u);
    // The frame's own instances carry the outline colour (the scene pass marks the
    // mask from it); everything else says it is not outlined.
    size_t marked = 0;
    for (const Batch& b : list.batches())
        for (uint32_t i = b.first; i < b.first + b.count; ++i) {
            const glm::vec4 extra = list.instances()[i].extra;
            if (b.mesh == Mesh::find("Models/two_parts")) {
                EXPECT_EQ(glm::vec3(extra.y, extra.z, extra.w), glm::vec3(1.0f, 0.5f, 0.0f));
                ++marked;
            } else {
                EXPECT_LT(extra.y, 0.0f);
            }
        }
    EXPECT_EQ(marked, 2u);

    outline.set_enabled(false);
    list.gather(game.engine(), v);
    EXPECT_TRUE(list.outline_batches().empty());
    for (const auto& in : list.instances())
        EXPECT_LT(in.extra.y, 0.0f);
    outline.set_enabled(true);
    v.outlines = false;
    list.gather(game.engine(), v);
    EXPECT_TRUE(list.outline_batches().empty());
}

} // namespace

// Model posing: what the front end does for every animated object each frame
// (which clip it shows, then every node's model matrix and a skin's joints).
#include "bench/bench.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/media/animation.h"
#include "engine/media/mesh.h"
#include "engine/media/renderer.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

namespace {

// An animal built like the stand-in art: a body with a neck and head, four legs of
// two segments, a tail and two antlers (14 nodes), five clips keyed every 0.1 s on
// every node, and a skin over all the nodes.
void build_animal(engine::Mesh& mesh)
{
    auto node = [&](const char* name, int parent, glm::vec3 at) {
        mesh.nodes.push_back({name, parent, at});
        return static_cast<int>(mesh.nodes.size()) - 1;
    };
    const int body = node("Body", -1, {0, 1, 0});
    const int neck = node("Neck", body, {0, 0.3f, 0.6f});
    node("Head", neck, {0, 0.3f, 0.2f});
    for (int leg = 0; leg < 4; ++leg) {
        const int upper = node("Leg", body, {leg % 2 ? 0.3f : -0.3f, -0.2f, leg < 2 ? 0.5f : -0.5f});
        node("Shin", upper, {0, -0.4f, 0});
    }
    node("Tail", body, {0, 0.1f, -0.7f});
    node("AntlerL", 2, {-0.1f, 0.2f, 0});
    node("AntlerR", 2, {0.1f, 0.2f, 0});
    engine::MeshSkin skin;
    for (int i = 0; i < static_cast<int>(mesh.nodes.size()); ++i) {
        skin.joints.push_back(i);
        skin.inverse_bind.emplace_back(1.0f);
    }
    mesh.skins.push_back(skin);
    for (const char* name : {"Idle", "Walk", "Run", "Death", "Attack"}) {
        engine::MeshClip clip{name, 1.0f, {}};
        for (int n = 0; n < static_cast<int>(mesh.nodes.size()); ++n) {
            engine::MeshChannel ch;
            ch.node = n;
            for (int k = 0; k <= 10; ++k) {
                const float t = 0.1f * float(k);
                ch.rotation_times.push_back(t);
                ch.rotations.push_back(glm::angleAxis(std::sin(t * 6.28f + float(n)) * 0.5f, glm::vec3(1, 0, 0)));
                ch.translation_times.push_back(t);
                ch.translations.push_back(mesh.nodes[size_t(n)].translation + glm::vec3(0, 0.02f * std::sin(t * 6.28f), 0));
            }
            clip.channels.push_back(std::move(ch));
        }
        mesh.clips.push_back(std::move(clip));
    }
}

HUNT_BENCH("mesh_pose")
{
    engine::Mesh mesh;
    build_animal(mesh);
    for (int n : {100, 1000}) {
        engine::Engine engine;
        std::vector<engine::Renderer*> renderers;
        for (int i = 0; i < n; ++i) {
            auto& o = engine.create_object("Animal");
            auto& clips = o.add_component<engine::Animation>();
            clips.clips = {{"Idle", 2.0f, true}, {"Walk", 1.2f, true}, {"Run", 0.6f, true}, {"Death", 1.5f, false}};
            clips.play(i % 3 == 0 ? "Run" : "Walk");
            renderers.push_back(&o.add_component<engine::Renderer>());
        }
        for (int f = 0; f < 10; ++f)
            engine.step();
        std::vector<glm::mat4> nodes, joints;
        const int frames = 60;
        const double seconds = bench::best_seconds(3, [&] {
            for (int f = 0; f < frames; ++f) {
                for (auto* r : renderers) {
                    const engine::MeshPlayback play = engine::mesh_playback(*r, mesh);
                    mesh.pose(play.clip, play.time, nodes);
                    mesh.joint_matrices(0, nodes, joints);
                    benchmark::DoNotOptimize(joints.data());
                }
                benchmark::ClobberMemory();
            }
        });
        const double per_frame = seconds / frames;
        bench::line("mesh_pose", n, {{"ms_per_frame", per_frame * 1e3}, {"us_per_object", per_frame * 1e6 / n}});
    }
}

} // namespace

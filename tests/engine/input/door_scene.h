#pragma once
// A small scene for the door's tests, built in code on a 1280 x 720 screen: a canvas
// with buttons placed in pixels, and optionally a first-person player with a camera
// and a weapon rack.
#include "engine/core/engine.h"
#include "engine/kit/first_person_player.h"
#include "engine/kit/gun.h"
#include "engine/media/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "tests/support/harness.h"

namespace door_test {

inline engine::GameObject& canvas(engine::Engine& e, const char* name = "Canvas", bool play_hud = false)
{
    auto& o = e.create_object(name);
    o.add_component<engine::Canvas>().set_play_hud(play_hud);
    return o;
}

// A widget whose lower left corner is at (x, y), of the given size, under `parent`.
inline engine::GameObject& widget(engine::Engine& e, engine::GameObject& parent, const char* name, glm::vec2 corner, glm::vec2 size)
{
    auto& o = e.create_object(name, &parent.transform());
    auto& rect = o.add_component<engine::RectTransform>();
    rect.set_anchors({0.0f, 0.0f}, {0.0f, 0.0f});
    rect.set_pivot({0.0f, 0.0f});
    rect.set_size_delta(size);
    rect.set_anchored_position(corner);
    o.add_component<engine::Image>();
    return o;
}

struct Clicks {
    int count = 0;
};

inline engine::Button& button(engine::Engine& e, engine::GameObject& parent, const char* name, glm::vec2 corner, Clicks& clicks,
                              glm::vec2 size = {200.0f, 100.0f})
{
    auto& b = widget(e, parent, name, corner, size).add_component<engine::Button>();
    b.on_click().add_listener([&clicks] { ++clicks.count; });
    return b;
}

// A first-person player with a camera ("Player/Eye") holding a rack with one owned gun.
inline engine::FirstPersonPlayer& player(engine::Engine& e)
{
    auto& body = e.create_object("Player");
    auto& fp = body.add_component<engine::FirstPersonPlayer>();
    auto& eye = e.create_object("Eye", &body.transform());
    eye.set_tag("MainCamera");
    eye.add_component<engine::Camera>();
    auto& rack = e.create_object("Rack", &eye.transform());
    rack.add_component<engine::WeaponRack>();
    auto& rifle = e.create_object("Rifle", &rack.transform());
    rifle.add_component<engine::Gun>().owned = true;
    return fp;
}

} // namespace door_test

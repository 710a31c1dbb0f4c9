#pragma once
// Screens the engine itself puts over the game: the advertising service's advert
// card and banner, the platform's notice for an address no browser could open.
// They are ordinary retained widgets on a canvas of their own, kept across scene
// loads and drawn above every canvas of the game, so the window draws them, a
// press reaches their buttons by screen position like any other widget's, and
// headless runs have exactly the same objects.
//
//     GameObject& root = overlay::screen("Notice", overlay::notice_order, {0, 0, 0, 0.7f});
//     GameObject& card = overlay::panel(root, "Card", {640, 240}, {0, 0}, {0.12f, 0.16f, 0.2f, 1});
//     overlay::label(card, "Title", "Cannot open", 30, {600, 50}, {0, 80});
//     overlay::button(card, "OK", "OK", {200, 56}, {0, -80}).on_click().add_listener(...);
//
// Sizes and offsets are pixels from the parent's centre (y up).

#include "engine/core/color.h"

#include <glm/glm.hpp>

#include <string>

namespace engine {

class Button;
class GameObject;
class Text;

namespace overlay {

// Canvas sort orders, above anything content uses.
inline constexpr int banner_order = 30000;
inline constexpr int advert_order = 30010;
inline constexpr int notice_order = 30020;

// A root canvas kept across scene loads, covered by a backdrop of `backdrop` that
// takes the pointer (so nothing under it can be pressed) unless its alpha is 0.
GameObject& screen(std::string name, int sort_order, Color backdrop);
// A rectangle of `color` (with `sprite`, if any) centred on the parent plus `offset`.
GameObject& panel(GameObject& parent, std::string name, glm::vec2 size, glm::vec2 offset, Color color, std::string sprite = {});
// A centred text in a box; texts never take the pointer.
Text& label(GameObject& parent, std::string name, std::string text, int font_size, glm::vec2 box, glm::vec2 offset,
            Color color = {1.0f, 1.0f, 1.0f, 1.0f});
// A button on the "button" sprite with a centred caption (the child "Label").
Button& button(GameObject& parent, std::string name, std::string caption, glm::vec2 size, glm::vec2 offset,
               Color color = {0.25f, 0.55f, 0.3f, 1.0f});

} // namespace overlay
} // namespace engine

/*
 * Builds engine screens out of ordinary objects and widgets. screen makes the root canvas, and
 * panel, label and button hang children below it, each created through child so that they share
 * one placement rule. The returned references let the caller nest further widgets or add
 * listeners. The objects are created through the current Engine, so one must exist before any of
 * these calls.
 */
#include "engine/ui/overlay.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace engine::overlay {

namespace {

GameObject& child(GameObject& parent, std::string name, glm::vec2 size, glm::vec2 offset)
{
    GameObject& object = Engine::current().create_object(std::move(name), &parent.transform());
    auto& rect = object.add_component<RectTransform>();
    // Equal anchors at the middle give an anchor box of no size, so the size delta is the whole
    // size and, with the default pivot of one half, the offset runs from centre to centre.
    rect.set_anchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rect.set_size_delta(size);
    rect.set_anchored_position(offset);
    return object;
}

} // namespace

GameObject& screen(std::string name, int sort_order, Color backdrop)
{
    // The root gets no rectangle transform: an object without a parent is laid out as the whole
    // screen.
    GameObject& root = Engine::current().create_object(std::move(name));
    root.keep_on_scene_load();
    root.add_component<Canvas>().set_sort_order(sort_order);
    if (backdrop.a > 0.0f) {
        GameObject& cover = Engine::current().create_object("Backdrop", &root.transform());
        auto& rect = cover.add_component<RectTransform>();
        rect.set_anchors({0.0f, 0.0f}, {1.0f, 1.0f});
        // The anchors already span the parent, and the size delta is added to that span. Leaving
        // the default of 100 would make the backdrop 100 units too wide and too high.
        rect.set_size_delta({0.0f, 0.0f});
        // A graphic catches the pointer by default, which is what lets the backdrop shield the
        // widgets below it.
        cover.add_component<Image>().set_color(backdrop);
    }
    return root;
}

GameObject& panel(GameObject& parent, std::string name, glm::vec2 size, glm::vec2 offset, Color color, std::string sprite)
{
    GameObject& object = child(parent, std::move(name), size, offset);
    auto& image = object.add_component<Image>();
    image.set_color(color);
    image.set_sprite(std::move(sprite));
    return object;
}

Text& label(GameObject& parent, std::string name, std::string text, int font_size, glm::vec2 box, glm::vec2 offset, Color color)
{
    GameObject& object = child(parent, std::move(name), box, offset);
    auto& t = object.add_component<Text>();
    t.set_text(std::move(text));
    t.set_font_size(font_size);
    t.set_alignment(TextAnchor::MiddleCenter);
    t.set_color(color);
    return t;
}

Button& button(GameObject& parent, std::string name, std::string caption, glm::vec2 size, glm::vec2 offset, Color color)
{
    // Image and Button end up on the same object, which is where Button::image() looks for the
    // picture.
    GameObject& object = panel(parent, std::move(name), size, offset, color, "button");
    auto& b = object.add_component<Button>();
    // The caption's box is the full button and its font follows the height, cut to a whole number:
    // a height of 56 gives 23.52, so 23.
    label(object, "Label", std::move(caption), static_cast<int>(size.y * 0.42f), size, {0.0f, 0.0f});
    return b;
}

} // namespace engine::overlay

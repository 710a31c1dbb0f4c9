#include "engine/ui/ui_service.h"

#include "engine/core/engine.h"
#include "engine/core/guard.h"
#include "engine/core/log.h"
#include "engine/core/service_registry.h"
#include "engine/core/transform.h"
#include "engine/platform/platform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/drag_events.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"

#include <algorithm>
#include <charconv>

namespace engine {

namespace {

// A pointer that moves less than this with the button down still clicks.
constexpr float drag_threshold_pixels = 5.0f;

float read_dimension(const ServiceConfig& config, const std::string& key, float fallback)
{
    const std::string text = config.value(key);
    if (text.empty())
        return fallback;
    float value = 0.0f;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !(value > 0.0f) || value > 100000.0f) {
        Log::warning("interface: ignoring " + key + " = '" + text + "' (expected a positive number of pixels)");
        return fallback;
    }
    return value;
}

bool catches_pointer(const GameObject& object)
{
    for (Graphic* g : object.get_components<Graphic>())
        if (g->enabled() && g->raycast_target())
            return true;
    for (Selectable* s : object.get_components<Selectable>())
        if (s->enabled())
            return true;
    return false;
}

} // namespace

ENGINE_REGISTER(DragEvents, "DragEvents") { DragEvents::reflect(r); }

void DragEvents::reflect(TypeBuilder<DragEvents>& r)
{
    r.field("onBeginDrag", &DragEvents::m_begin);
    r.field("onDrag", &DragEvents::m_drag);
    r.field("onEndDrag", &DragEvents::m_end);
}

// After the platform service (which owns the screen size).
ENGINE_SERVICE(UiService, 50)
{
    const glm::vec2 size = engine.service<Platform>() ? UiService::default_screen_size : UiService::screen_size_from(config);
    auto service = std::make_unique<UiService>(engine, size);
    if (config.headless)
        engine.set_headless_gui(&service->gui());
    return service;
}

UiService::UiService(Engine& engine, glm::vec2 screen_size) : m_engine(engine), m_screen_size(screen_size)
{
    m_gui.set_screen_size(this->screen_size());
}

glm::vec2 UiService::screen_size_from(const ServiceConfig& config)
{
    return {read_dimension(config, "screen.width", default_screen_size.x), read_dimension(config, "screen.height", default_screen_size.y)};
}

glm::vec2 UiService::screen_size() const
{
    if (const Platform* platform = m_engine.service<Platform>())
        return {static_cast<float>(platform->screen_width()), static_cast<float>(platform->screen_height())};
    return m_screen_size;
}

float UiService::layout_scale() const
{
    if (!(m_layout_reference.x > 0.0f && m_layout_reference.y > 0.0f))
        return 1.0f;
    const glm::vec2 screen = screen_size();
    const float k = std::min(screen.x / m_layout_reference.x, screen.y / m_layout_reference.y);
    return k > 0.0f ? k : 1.0f;
}

UiService::~UiService()
{
    if (m_engine.headless_gui() == &m_gui)
        m_engine.set_headless_gui(nullptr);
}

void UiService::set_screen_size(glm::vec2 size)
{
    if (!(size.x > 0.0f && size.y > 0.0f))
        return;
    m_screen_size = size;
    if (Platform* platform = m_engine.service<Platform>())
        platform->set_screen_size(static_cast<int>(size.x), static_cast<int>(size.y));
    m_gui.set_screen_size(screen_size());
}

// ---------------------------------------------------------------------------
// Frames

void UiService::frame_start()
{
    m_gui.begin_frame();
    m_gui.set_screen_size(screen_size());
    std::vector<PendingPress> presses;
    presses.swap(m_pending_presses);
    for (const PendingPress& p : presses) {
        m_gui.add_press(m_gui.from_screen_point(p.point));
        if (!p.delivered_to_widgets)
            deliver_press(p.point);
    }
}

void UiService::frame_end() { m_gui.end_frame(); }

void UiService::scene_unloading()
{
    // A drag does not outlive the scene of its widget; queued presses were aimed at
    // what is on screen now.
    m_pending_presses.clear();
    m_dragging = false;
    m_pointer_down = false;
    m_drag_target = nullptr;
}

// ---------------------------------------------------------------------------
// Layout queries

std::vector<Canvas*> UiService::canvases_in_draw_order() const
{
    std::vector<Canvas*> out;
    // The canvases' own list, not a walk over every component: the pointer's mode
    // asks for this several times a frame.
    for (Canvas* c : Canvas::all())
        if (c->enabled() && c->game_object().active_in_hierarchy() && !c->game_object().destroy_requested() && c->is_root())
            out.push_back(c);
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sort_order() < b->sort_order(); });
    return out;
}

std::vector<GameObject*> UiService::widgets_in_draw_order() const
{
    std::vector<GameObject*> out;
    auto walk = [&](auto& self, GameObject& o) -> void {
        if (!o.active_in_hierarchy() || o.destroy_requested())
            return;
        out.push_back(&o);
        for (Transform* child : o.transform().children())
            self(self, child->game_object());
    };
    for (Canvas* c : canvases_in_draw_order())
        walk(walk, c->game_object());
    return out;
}

GameObject* UiService::widget_at(glm::vec2 screen_point) const
{
    auto widgets = widgets_in_draw_order();
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it)
        if (catches_pointer(**it) && RectTransform::contains_screen_point(**it, screen_point))
            return *it;
    return nullptr;
}

bool UiService::is_widget(const GameObject& object) const
{
    if (!object.active_in_hierarchy() || object.destroy_requested())
        return false;
    const Canvas* root = nullptr;
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (const Canvas* c = t->game_object().get_component<Canvas>())
            root = c;
    return root && root->enabled();
}

Rect UiService::widget_rect(const GameObject& object) { return RectTransform::screen_rect(object); }

bool UiService::on_screen(const GameObject& object) const
{
    if (!is_widget(object))
        return false;
    const Rect r = widget_rect(object);
    const glm::vec2 screen = screen_size();
    if (!(r.width > 0.0f && r.height > 0.0f))
        return false;
    return r.x < screen.x && r.x + r.width > 0.0f && r.y < screen.y && r.y + r.height > 0.0f;
}

Selectable* UiService::press_receiver(GameObject* hit)
{
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
        if (auto* s = t->game_object().get_component<Selectable>())
            return s;
        if (t->game_object().get_component<Canvas>())
            return nullptr;
    }
    return nullptr;
}

bool UiService::in_play_hud(const GameObject& object)
{
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (const Canvas* c = t->game_object().get_component<Canvas>(); c && c->play_hud())
            return true;
    return false;
}

std::vector<Selectable*> UiService::controls_on_screen() const
{
    std::vector<Selectable*> out;
    for (GameObject* w : widgets_in_draw_order())
        for (Selectable* s : w->get_components<Selectable>())
            if (s->accepts_input() && on_screen(*w))
                out.push_back(s);
    return out;
}

bool UiService::wants_pointer(glm::vec2 screen_point) const
{
    return m_dragging || widget_at(screen_point) != nullptr || m_gui.button_at(m_gui.from_screen_point(screen_point));
}

// ---------------------------------------------------------------------------
// Presses

void UiService::press_at(glm::vec2 screen_point) { m_pending_presses.push_back({screen_point}); }

void UiService::deliver_presses_now()
{
    // By index: a handler may queue another press.
    for (size_t i = 0; i < m_pending_presses.size(); ++i) {
        if (m_pending_presses[i].delivered_to_widgets)
            continue;
        m_pending_presses[i].delivered_to_widgets = true;
        deliver_press(m_pending_presses[i].point);
    }
}

void UiService::deliver_press(glm::vec2 screen_point)
{
    // The press belongs to the nearest selectable at or above the widget hit; one
    // that does not accept input swallows it.
    if (Selectable* s = press_receiver(widget_at(screen_point)); s && s->accepts_input())
        guarded(s, "press", [&] { s->press(screen_point); });
}

// ---------------------------------------------------------------------------
// Drags

bool UiService::takes_drags(const GameObject& object)
{
    for (auto& c : object.components()) {
        if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->is_active_and_enabled())
            return true;
        if (auto* s = dynamic_cast<Selectable*>(c.get()); s && s->accepts_input())
            return true;
    }
    return false;
}

GameObject* UiService::drag_receiver(GameObject* hit)
{
    for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent()) {
        if (takes_drags(t->game_object()))
            return &t->game_object();
        if (t->game_object().get_component<Canvas>())
            break;
    }
    return nullptr;
}

// phase: 0 begin, 1 move, 2 end.
void UiService::send_drag(GameObject& object, int phase, glm::vec2 position, glm::vec2 delta)
{
    m_engine.input().set_pointer(position);
    const PointerEvent event{position, delta};
    static const char* const moments[] = {"begin drag", "drag", "end drag"};
    // Copies the list: a handler may add components to the object.
    std::vector<Component*> components;
    for (auto& c : object.components())
        components.push_back(c.get());
    Ref<GameObject> alive(object);
    for (Component* c : components) {
        if (!alive)
            return;
        if (auto* b = dynamic_cast<Behaviour*>(c); b && b->is_active_and_enabled()) {
            guarded(b, moments[phase], [&] {
                if (phase == 0)
                    b->on_begin_drag(event);
                else if (phase == 1)
                    b->on_drag(event);
                else
                    b->on_end_drag(event);
            });
        } else if (auto* s = dynamic_cast<Selectable*>(c); s && s->accepts_input() && phase != 2) {
            guarded(s, moments[phase], [&] { s->drag_to(position); });
        }
    }
}

bool UiService::drag(GameObject& object, glm::vec2 from, glm::vec2 to, int steps)
{
    if (!object.active_in_hierarchy() || object.destroy_requested() || !takes_drags(object))
        return false;
    steps = std::max(steps, 1);
    Ref<GameObject> target(object);
    send_drag(object, 0, from, {0.0f, 0.0f});
    glm::vec2 last = from;
    for (int i = 1; i <= steps && target; ++i) {
        glm::vec2 p = from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps));
        send_drag(*target, 1, p, p - last);
        last = p;
    }
    if (target)
        send_drag(*target, 2, to, {0.0f, 0.0f});
    return true;
}

void UiService::pointer_down(glm::vec2 screen_point)
{
    m_pointer_down = true;
    m_dragging = false;
    m_down_point = m_last_point = screen_point;
    m_drag_target = drag_receiver(widget_at(screen_point));
}

void UiService::pointer_move(glm::vec2 screen_point)
{
    if (!m_pointer_down)
        return;
    if (!m_dragging) {
        if (!m_drag_target || glm::distance(screen_point, m_down_point) < drag_threshold_pixels)
            return;
        m_dragging = true;
        send_drag(*m_drag_target, 0, m_down_point, {0.0f, 0.0f});
        m_last_point = m_down_point;
    }
    if (GameObject* target = m_drag_target.get())
        send_drag(*target, 1, screen_point, screen_point - m_last_point);
    else
        m_dragging = false;
    m_last_point = screen_point;
}

void UiService::pointer_up(glm::vec2 screen_point)
{
    if (!m_pointer_down)
        return;
    m_pointer_down = false;
    if (m_dragging) {
        m_dragging = false;
        if (GameObject* target = m_drag_target.get())
            send_drag(*target, 2, screen_point, {0.0f, 0.0f});
    } else {
        press_at(screen_point);
    }
    m_drag_target = nullptr;
}

} // namespace engine

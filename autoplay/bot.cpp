/*
 * Plays the game through its input as a person would: it reads what the interface shows, sends
 * clicks, keys and mouse movement to the input driver, and pumps frames in between. A step raises
 * the step number first, polls its condition frame by frame if it has to wait, and ends in a
 * transcript line or in fail, which throws. While hunting, each frame goes from picking a target
 * to working out the hold, turning towards it and testing whether a round would arrive; the
 * velocity behind the lead is kept from frame to frame by track.
 */
#include "autoplay/bot.h"

#include "autoplay/transcript.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/input/device_input.h"
#include "engine/input/input_driver.h"
#include "engine/kit/character_damage.h"
#include "engine/kit/first_person_player.h"
#include "engine/kit/gun.h"
#include "engine/kit/projectile.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/ui/button.h"
#include "engine/ui/rect.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_service.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace autoplay {

namespace {

std::string lower(std::string_view s)
{
    std::string out(s);
    // tolower is undefined for negative values other than EOF, and a plain char may be negative
    // for bytes above 127, hence the cast.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

std::string in_quotes(std::string_view s) { return "\"" + std::string(s) + "\""; }

// The text a player reads on a button: the first non-empty text on it or under it.
std::string label_of(const engine::GameObject& object)
{
    for (engine::Text* t : object.get_components_in_children<engine::Text>())
        if (!t->text().empty() && t->is_active_and_enabled())
            return t->text();
    // A button without any visible text, such as one with only a picture, goes by the name of its
    // object.
    return object.name();
}

// Climbs the parents from the object up to the top of its hierarchy. An object counts as being
// under itself.
bool under(const engine::GameObject& object, const engine::GameObject& root)
{
    for (const engine::Transform* t = &object.transform(); t; t = t->parent())
        if (&t->game_object() == &root)
            return true;
    return false;
}

// Where the bot aims on an animal: the middle of its body (its first solid collider),
// else a little above its feet.
glm::vec3 aim_point(const engine::CharacterDamage& animal)
{
    const engine::GameObject& o = animal.game_object();
    // The centre is an offset in the collider's own space, so it is turned with the collider
    // before being added. On an animal facing the other way, turned half round about the vertical,
    // (0, 1, 0.5) becomes (0, 1, -0.5).
    for (engine::Collider* c : o.get_components_in_children<engine::Collider>())
        if (!c->is_trigger && c->game_object().active_in_hierarchy())
            return c->transform().position() + c->transform().rotation() * c->center;
    return o.transform().position() + glm::vec3(0.0f, 0.8f, 0.0f);
}

// Whether the first thing a ray from `from` towards `to` meets belongs to `animal`.
bool ray_reaches(glm::vec3 from, glm::vec3 direction, float distance, const engine::CharacterDamage& animal)
{
    engine::RaycastHit hit;
    // Layer 2 holds the player's own colliders, as the guns leave it out.
    if (!engine::Physics::raycast(from, direction, distance, hit, engine::all_layers & ~(1u << 2)) || !hit.collider)
        return false;
    // The ray may strike a collider on a child object, so the struck object is traced up to the
    // animal and not compared with it directly.
    return under(hit.collider->game_object(), animal.game_object());
}

constexpr float degrees_per_radian = 57.2957795f;

} // namespace

Bot::Bot(engine::Engine& engine, engine::InputDriver& door, FramePump& pump, Transcript& transcript, std::string journey)
    : m_engine(engine), m_door(door), m_pump(pump), m_transcript(transcript), m_journey(std::move(journey))
{
}

// ---------------------------------------------------------------------------
// What the screen shows

const std::string& Bot::scene() const { return m_engine.scenes().active_scene_name(); }

std::vector<ButtonOnScreen> Bot::buttons() const
{
    std::vector<ButtonOnScreen> out;
    const auto* ui = m_engine.service<engine::UiService>();
    if (!ui)
        return out;
    auto widgets = ui->widgets_in_draw_order();
    // Walks the drawing order backwards, so what is drawn last, on top, comes first. button()
    // takes the first exact match and thereby prefers the topmost one.
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it) {
        engine::GameObject* o = *it;
        auto* button = o->get_component<engine::Button>();
        if (!button || !button->is_active_and_enabled() || !ui->on_screen(*o))
            continue;
        ButtonOnScreen b{label_of(*o), o->path(), o, ""};
        // A path can lead to another object of the same name. Only when it leads back to this one
        // can the driver's own answer for the path be used.
        if (m_engine.find(b.path) == o) {
            b.blocker = m_door.press_blocker(b.path);
        } else {
            // Several objects share the path (a list of level buttons): the press goes
            // to the widget's centre, which must show this button.
            const glm::vec2 centre = engine::UiService::widget_rect(*o).center();
            // The tests below form one chain, so only the first reason found is kept; a blocker
            // left empty means that the press can go ahead.
            engine::GameObject* hit = ui->widget_at(centre);
            if (!button->accepts_input())
                b.blocker = in_quotes(b.label) + " is not interactable";
            else if (engine::UiService::press_receiver(hit) != button)
                b.blocker = in_quotes(b.label) + " is covered at its centre";
            else if (m_door.device().pointer_captured())
                b.blocker = "the game has captured the pointer (play)";
        }
        out.push_back(std::move(b));
    }
    return out;
}

std::optional<ButtonOnScreen> Bot::button(std::string_view label, std::string_view within) const
{
    // A container that was asked for but is not there gives no button at all, and the search does
    // not widen to the whole screen.
    const engine::GameObject* root = within.empty() ? nullptr : m_engine.find(within);
    if (!within.empty() && !root)
        return std::nullopt;
    // A text on the button equal to the label first (a button may show a name and a
    // price), else one that holds it as a word ("Desert" finds "Desert Map").
    const std::string wanted = lower(label);
    // Keeps the first match by word while the loop goes on, because an exact match on a later
    // button still wins.
    std::optional<ButtonOnScreen> word;
    for (auto& b : buttons()) {
        if (root && !under(*b.object, *root))
            continue;
        for (engine::Text* t : b.object->get_components_in_children<engine::Text>()) {
            if (!t->is_active_and_enabled())
                continue;
            const std::string have = lower(t->text());
            if (have == wanted)
                return b;
            const size_t at = have.find(wanted);
            // A word must begin at the start or after a space, and finish at the end or before a
            // space. Looking for "map", "desert map" matches at 7 with its end at 10, the length
            // of the text; "maple" does not, as an "l" follows. The start is tested first below,
            // since the end means nothing when nothing was found.
            const bool starts = at != std::string::npos && (at == 0 || have[at - 1] == ' ');
            const size_t end = at + wanted.size();
            if (!word && starts && (end == have.size() || have[end] == ' '))
                word = b;
        }
        // The label may be the object's name, so a button without text can be asked for by that
        // name.
        if (lower(b.label) == wanted)
            return b;
    }
    return word;
}

bool Bot::shows_text(std::string_view text) const
{
    const auto* ui = m_engine.service<engine::UiService>();
    if (!ui)
        return false;
    // Any part of a text will do here, unlike in button(): "art" is found in "Start".
    const std::string wanted = lower(text);
    for (engine::GameObject* o : ui->widgets_in_draw_order())
        if (auto* t = o->get_component<engine::Text>(); t && t->is_active_and_enabled() && ui->on_screen(*o))
            if (lower(t->text()).find(wanted) != std::string::npos)
                return true;
    return false;
}

std::string Bot::text_at(std::string_view path) const
{
    engine::GameObject* o = m_engine.find(path);
    auto* t = o ? o->get_component<engine::Text>() : nullptr;
    // A missing object, an object without text and a hidden text all give the empty string, so a
    // caller cannot tell them from a text that is empty.
    return t && t->is_active_and_enabled() ? t->text() : "";
}

std::string Bot::describe_screen() const
{
    std::string out;
    for (auto& b : buttons()) {
        if (!out.empty())
            out += ", ";
        out += in_quotes(b.label);
        if (!b.blocker.empty())
            out += " (cannot be pressed)";
    }
    // Buttons that are switched on but cannot be seen say most about a broken screen.
    std::string unseen;
    if (const auto* ui = m_engine.service<engine::UiService>())
        for (engine::GameObject* o : ui->widgets_in_draw_order())
            if (o->get_component<engine::Button>() && !ui->on_screen(*o))
                unseen += (unseen.empty() ? "" : ", ") + in_quotes(label_of(*o));
    return "scene " + in_quotes(scene()) + ", buttons on screen: " + (out.empty() ? "none" : out) +
           (unseen.empty() ? "" : "; off screen or of zero size: " + unseen);
}

// The captured pointer stands for being in play. While it is free, the hunting steps go on pumping
// frames but neither aim nor fire.
bool Bot::in_play() const { return m_door.device().pointer_captured(); }

// ---------------------------------------------------------------------------
// Steps

std::string Bot::prefix() const
{
    return "autoplay: journey=" + m_journey + " step=" + std::to_string(m_step) + " frame=" + std::to_string(m_frame) + " ";
}

// Does not return, and callers count on that: press_found goes on to use the button it found with
// no further test. The line is written before the throw so that the transcript shows the failure.
// Since the throw leaves the step at once, keys held down must be released before the call.
void Bot::fail(const std::string& what, const std::string& reason)
{
    m_transcript.line(prefix() + what + ": FAIL: " + reason);
    throw StepFailed(what + ": " + reason);
}

// The steps advance the game through here and not through the pump directly, which keeps the frame
// number in the transcript in step with the frames pumped.
void Bot::next_frame()
{
    m_pump.next_frame();
    ++m_frame;
}

void Bot::note(const std::string& text)
{
    ++m_step;
    m_transcript.line(prefix() + text);
}

void Bot::idle(int frames, const std::string& why)
{
    ++m_step;
    for (int i = 0; i < frames; ++i)
        next_frame();
    m_transcript.line(prefix() + "idle " + std::to_string(frames) + " frames: " + why);
}

void Bot::wait_until(const std::string& what, const std::function<bool()>& done, int max_frames)
{
    ++m_step;
    // The condition is tested before a frame is spent, so something already true costs none. With
    // max_frames of 3 it is tested four times, the last time after the third frame.
    for (int i = 0; !done(); ++i) {
        if (i >= max_frames)
            fail("wait for " + what, "not seen within " + std::to_string(max_frames) + " frames; " + describe_screen());
        next_frame();
    }
    m_transcript.line(prefix() + "see " + what);
}

void Bot::wait_scene(const std::string& name, int max_frames)
{
    wait_until("scene " + in_quotes(name), [&] { return scene() == name; }, max_frames);
}

void Bot::wait_text(const std::string& text, int max_frames)
{
    wait_until("text " + in_quotes(text), [&] { return shows_text(text); }, max_frames);
}

void Bot::wait_button(const std::string& label, int max_frames)
{
    wait_until("button " + in_quotes(label), [&] { return button(label).has_value(); }, max_frames);
}

void Bot::press(const std::string& label, int max_frames, std::string_view within)
{
    // The lookup runs again on each turn of the wait, so a button that is replaced or relabelled
    // meanwhile is found as it is now.
    press_found("press " + in_quotes(label), [&] { return button(label, within); }, max_frames);
}

void Bot::press_found(const std::string& what, const std::function<std::optional<ButtonOnScreen>()>& find, int max_frames)
{
    ++m_step;
    std::optional<ButtonOnScreen> b;
    // Like a player, the bot presses a button only once it has been on screen for a
    // few frames: a screen's first frame may still set itself up (a shop shows its
    // first item), and a press in it would be undone.
    engine::GameObject* seen = nullptr;
    int seen_frames = 0;
    int advert_frames = 0;
    for (int i = 0;; ++i) {
        b = find();
        const bool pressable = b && b->blocker.empty();
        // Counts the looks in a row at which the same object could be pressed: another object
        // starts again at 1, a blocked or missing one at 0. The count must exceed settle_frames,
        // so if that were 3 the fourth look would let the press through.
        seen_frames = pressable && b->object == seen ? seen_frames + 1 : (pressable ? 1 : 0);
        seen = pressable ? b->object : nullptr;
        if (pressable && seen_frames > settle_frames)
            break;
        // An advert in the way is waited out or skipped once it offers Skip; the
        // wait does not count against the button's, but one that never ends fails.
        if (!pressable && m_engine.find("Advert/Card")) {
            // The advert has a limit of its own, counted over all the turns it takes during this
            // press.
            if (++advert_frames > scene_wait)
                fail(what, "an advert covers the screen and offers no way out; " + describe_screen());
            // skip_advert pumps a frame itself when it succeeds, so one is pumped here only when
            // it does not; either way a turn takes one frame.
            if (!skip_advert())
                next_frame();
            // Cancels the loop's increment, which is what leaves the button's own allowance
            // untouched.
            --i;
            continue;
        }
        if (i >= max_frames)
            fail(what, (b ? b->blocker : "no such button on screen") + "; " + describe_screen());
        next_frame();
    }
    // Makes the same distinction as buttons(): when the path leads to another object, the click
    // goes to the centre of this one, so the second of two buttons sharing a path can still be
    // pressed.
    std::string refused = m_engine.find(b->path) == b->object
                              ? m_door.click(b->path)
                              : m_door.click_at(engine::UiService::widget_rect(*b->object).center());
    if (!refused.empty())
        fail(what, refused);
    // Lets the game take in the click before the next step looks at the screen.
    next_frame();
    m_transcript.line(prefix() + what);
}

// Runs inside the press that calls it and so does not raise the step number. When it returns
// false, no frame has passed and nothing has been written.
bool Bot::skip_advert()
{
    static const std::string close = "Advert/Card/Close";
    if (!m_engine.find(close) || !m_door.press_blocker(close).empty())
        return false;
    if (!m_door.click(close).empty())
        return false;
    next_frame();
    m_transcript.line(prefix() + "skip the advert");
    return true;
}

// Goes by the exact path and clicks as soon as nothing blocks it. Unlike press_found, it neither
// waits for the button to settle nor deals with adverts.
void Bot::press_path(const std::string& path, int max_frames)
{
    ++m_step;
    const std::string what = "press " + path;
    std::string refused;
    for (int i = 0;; ++i) {
        refused = m_door.press_blocker(path);
        if (refused.empty())
            break;
        if (i >= max_frames)
            fail(what, refused + "; " + describe_screen());
        next_frame();
    }
    // The click gives its own answer, and a refusal ends the step even though the look just before
    // found nothing in the way.
    if (std::string r = m_door.click(path); !r.empty())
        fail(what, r);
    next_frame();
    m_transcript.line(prefix() + what);
}

void Bot::tap(engine::Key key, const std::string& name)
{
    ++m_step;
    m_door.tap_key(key);
    // The key is queued with the driver first; this frame gives the game the chance to see it
    // before the step is reported.
    next_frame();
    m_transcript.line(prefix() + "key " + name);
}

// Judges a result the caller has already worked out, so it does not wait for anything. Without a
// detail of its own, a failure describes the screen.
void Bot::check(const std::string& what, bool ok, const std::string& detail)
{
    ++m_step;
    if (!ok)
        fail("check " + what, detail.empty() ? describe_screen() : detail);
    m_transcript.line(prefix() + "check " + what);
}

// ---------------------------------------------------------------------------
// Hunting

engine::FirstPersonPlayer* Bot::player() const
{
    for (auto* p : m_engine.find_all<engine::FirstPersonPlayer>())
        if (p->is_active_and_enabled())
            return p;
    return nullptr;
}

engine::CharacterDamage* Bot::pick_target(glm::vec3 eye) const
{
    engine::CharacterDamage* best = nullptr;
    bool best_seen = false;
    float best_distance = std::numeric_limits<float>::max();
    for (auto* animal : m_engine.find_all<engine::CharacterDamage>()) {
        if (animal->is_dead() || !animal->is_active_and_enabled())
            continue;
        const glm::vec3 to = aim_point(*animal) - eye;
        const float distance = glm::length(to);
        // The ray runs 1 m past the aim point, so that the body is still met when its surface lies
        // a little beyond. The distance test keeps a direction of zero length away from the ray.
        const bool seen = distance > 1e-3f && ray_reaches(eye, to, distance + 1.0f, *animal);
        // Being in sight outranks being near, and distance decides only between equals. An animal
        // in view at 80 m is taken over a hidden one at 20 m; a hidden one is returned only when
        // none is in view.
        if ((seen && !best_seen) || (seen == best_seen && distance < best_distance)) {
            best = animal;
            best_seen = seen;
            best_distance = distance;
        }
    }
    return best;
}

float Bot::turn_towards(const engine::FirstPersonPlayer& player, glm::vec3 point)
{
    // The view is the part that looks up and down; a player without one is aimed by its own
    // transform.
    const engine::Transform* view = player.view.get();
    if (!view)
        view = &player.transform();
    const glm::vec3 eye = view->position();
    const glm::vec3 forward = view->forward();
    const glm::vec3 to = point - eye;
    // Yaw about the world up axis: a positive "Mouse X" turns +Z towards +X.
    float yaw = (std::atan2(to.x, to.z) - std::atan2(forward.x, forward.z)) * degrees_per_radian;
    // Brings the turn to the short way round. From a heading of 170 to one of -170 the difference
    // is -340, which becomes 20.
    while (yaw > 180.0f)
        yaw -= 360.0f;
    while (yaw < -180.0f)
        yaw += 360.0f;
    const float horizontal = std::sqrt(to.x * to.x + to.z * to.z);
    // Height of the point above the horizon less that of the view. From a level view, a point 10 m
    // off and 1 m lower asks for about -5.7 degrees. The clamp keeps a rounding error in the
    // forward vector from taking asin out of its range.
    const float pitch = (std::atan2(to.y, horizontal) - std::asin(std::clamp(forward.y, -1.0f, 1.0f))) * degrees_per_radian;
    // Degrees -> axis units (the rig's sensitivity) -> pixels (the input's factor).
    // Like a player the bot moves part of the way each frame and corrects.
    const float degrees_per_pixel = std::max(player.look_sensitivity, 0.01f) * engine::DeviceInput::mouse_pixels_to_axis;
    constexpr float gain = 0.5f, max_pixels = 120.0f;
    // With 0.1 degrees to a pixel, 10 degrees asks for 10 * 0.5 / 0.1 = 50 pixels, while 40
    // degrees asks for 200 and is cut to 120.
    glm::vec2 pixels{yaw * gain / degrees_per_pixel, pitch * gain / degrees_per_pixel};
    pixels = glm::clamp(pixels, glm::vec2(-max_pixels), glm::vec2(max_pixels));
    // Whole pixels, as a mouse reports them.
    pixels = glm::round(pixels);
    // An error of less than one pixel is halved and rounds to nothing, so the aim comes to rest
    // slightly off the point; steady_on allows for this.
    if (pixels != glm::vec2(0.0f))
        m_door.look(pixels);
    // The larger of the two errors in degrees, as measured before the movement just sent.
    return std::max(std::abs(yaw), std::abs(pitch));
}

void Bot::hunt(const std::string& what, const std::function<bool()>& done, int max_frames)
{
    ++m_step;
    // last_shot starts far in the past so that the first shot does not have to wait out the
    // interval. The other counts feed the messages, except unseen, which decides when to walk.
    int shots = 0, unseen = 0, last_shot = -1000, playing = 0, in_sight = 0;
    bool walking = false;
    for (int i = 0; !done(); ++i) {
        if (i >= max_frames) {
            // The key has to come up before fail throws, or it would stay down after the step.
            if (walking)
                m_door.release_key(engine::Key::W);
            fail("hunt " + what, "not done within " + std::to_string(max_frames) + " frames (in play " +
                                     std::to_string(playing) + " of them, an animal in sight in " + std::to_string(in_sight) +
                                     ", " + std::to_string(shots) + " shots); " + describe_screen());
        }
        engine::FirstPersonPlayer* p = in_play() ? player() : nullptr;
        if (p) {
            ++playing;
            const engine::Transform* view = p->view.get() ? p->view.get() : &p->transform();
            const glm::vec3 eye = view->position();
            if (engine::CharacterDamage* target = pick_target(eye)) {
                const glm::vec3 point = aim_point(*target);
                const float distance = glm::length(point - eye);
                // Asked again because pick_target returns an animal whether or not it is in sight.
                const bool seen = ray_reaches(eye, point - eye, distance + 1.0f, *target);
                unseen = seen ? 0 : unseen + 1;
                in_sight += seen ? 1 : 0;
                // Starts walking after more than 60 frames in a row without a clear line. A single
                // frame in sight sets the count back to 0 and stops the walk.
                const bool walk = unseen > 60;
                // The driver hears of the key only when the wish changes, so it is not pressed
                // anew each frame.
                if (walk != walking) {
                    walk ? m_door.hold_key(engine::Key::W) : m_door.release_key(engine::Key::W);
                    walking = walk;
                }
                // A player holds over for the drop, leads a moving animal and holds
                // into the wind; the hold is where the crosshair goes.
                const glm::vec3 hold = hold_point(eye, point, track(target, point), WindHold::Into);
                turn_towards(*p, hold);
                // Fire when the crosshair is on the hold (for an instant gun: on the
                // animal). A player clicks a few times a second, not every frame.
                if (seen && i - last_shot >= shot_interval_frames && !m_door.device().key_held(engine::Key::Mouse0) &&
                    round_reaches(eye, view->forward(), distance, *target)) {
                    // Reached only when a round along the present view direction, not along the
                    // wanted hold, would meet the animal. Until then the frames are spent turning.
                    m_door.fire();
                    ++shots;
                    last_shot = i;
                }
            }
        }
        next_frame();
    }
    if (walking)
        m_door.release_key(engine::Key::W);
    m_transcript.line(prefix() + "hunt " + what + " (" + std::to_string(shots) + " shots; in play " + std::to_string(playing) +
                      " frames, an animal in sight in " + std::to_string(in_sight) + ")");
}

engine::CharacterDamage* Bot::animal_in_sight() const
{
    const std::optional<glm::vec3> at = eye();
    if (!at)
        return nullptr;
    engine::CharacterDamage* target = pick_target(*at);
    if (!target)
        return nullptr;
    const glm::vec3 to = aim_point(*target) - *at;
    // pick_target falls back on a hidden animal when none is in view, so the line is tested once
    // more before the animal counts as in sight.
    return ray_reaches(*at, to, glm::length(to) + 1.0f, *target) ? target : nullptr;
}

std::vector<engine::CharacterDamage*> Bot::animals() const
{
    std::vector<engine::CharacterDamage*> out;
    // Outside play the list is empty even if the scene holds animals, so a wait on its size also
    // waits for play to begin.
    if (!in_play())
        return out;
    for (auto* animal : m_engine.find_all<engine::CharacterDamage>())
        if (!animal->is_dead() && animal->is_active_and_enabled())
            out.push_back(animal);
    return out;
}

engine::Gun* Bot::gun() const
{
    // A rack with nothing selected is passed over, and the search goes on to the next one.
    for (auto* rack : m_engine.find_all<engine::WeaponRack>())
        if (rack->is_active_and_enabled())
            if (engine::Gun* g = rack->selected())
                return g;
    return nullptr;
}

std::optional<glm::vec3> Bot::eye() const
{
    const engine::FirstPersonPlayer* p = in_play() ? player() : nullptr;
    if (!p)
        return std::nullopt;
    return (p->view.get() ? p->view.get() : &p->transform())->position();
}

glm::vec3 Bot::body_of(const engine::CharacterDamage& animal) { return aim_point(animal); }

glm::vec3 Bot::track(const void* target, glm::vec3 point)
{
    const double now = m_engine.time().now();
    // A new target, or a negative time for no sample yet, starts from zero velocity, so the first
    // hold on an animal has no lead.
    if (m_tracked.target != target || m_tracked.at < 0.0) {
        m_tracked = {target, point, now, glm::vec3(0.0f)};
        return m_tracked.velocity;
    }
    const double dt = now - m_tracked.at;
    // When the clock has not moved on, the last velocity is kept and nothing is divided by a time
    // near zero. Otherwise a point that moved 0.1 m in 0.02 s gives 5 m/s.
    if (dt > 1e-4) {
        m_tracked.velocity = (point - m_tracked.point) / static_cast<float>(dt);
        m_tracked.point = point;
        m_tracked.at = now;
    }
    return m_tracked.velocity;
}

glm::vec3 Bot::hold_point(glm::vec3 eye, glm::vec3 point, glm::vec3 velocity, WindHold wind) const
{
    const engine::Gun* g = gun();
    if (!g)
        return point;
    engine::Ballistics flight = g->ballistics();
    if (flight.instant())
        return point;
    // Changes the local copy only: the hold leaves the wind out, while the gun keeps its own
    // ballistics.
    if (wind == WindHold::Ignore)
        flight.wind = glm::vec3(0.0f);
    const float distance = glm::length(point - eye);
    // The direction is laid out to the target's distance, because turn_towards and steady_on both
    // take a point to aim at.
    return eye + flight.aim_for(eye, point, velocity) * distance;
}

bool Bot::steady_on(const engine::FirstPersonPlayer& player, glm::vec3 hold, float distance, float radius) const
{
    const engine::Transform* view = player.view.get() ? player.view.get() : &player.transform();
    const glm::vec3 to = hold - view->position();
    // A hold at the eye itself has no direction to normalize, so it counts as reached.
    if (glm::length(to) < 1e-3f)
        return true;
    // Within `radius` at the target, but never finer than a mouse can point.
    const float pixel = std::max(player.look_sensitivity, 0.01f) * engine::DeviceInput::mouse_pixels_to_axis / degrees_per_radian;
    // A radius of 0.3 m allows about 0.17 degrees at 100 m and 0.086 at 200 m. With 0.1 degrees to
    // a pixel the floor is 0.15, so it takes over at the longer range. turn_towards can rest
    // nearly one pixel off on both axes, about 1.41 together; a finer floor could leave the aim
    // never settling.
    const float tolerance = std::max(std::atan(radius / std::max(distance, 1.0f)), 1.5f * pixel);
    return std::acos(std::clamp(glm::dot(glm::normalize(to), view->forward()), -1.0f, 1.0f)) < tolerance;
}

bool Bot::round_reaches(glm::vec3 eye, glm::vec3 forward, float distance, const engine::CharacterDamage& target) const
{
    const engine::Gun* g = gun();
    const engine::Ballistics flight = g ? g->ballistics() : engine::Ballistics{};
    if (flight.instant())
        return ray_reaches(eye, forward, distance + 5.0f, target);
    // Near the target the curve is nearly straight: a line from the eye to where
    // the round will be at the target's distance meets what the round meets.
    const engine::Ballistics::Point p = flight.at_distance(eye, forward, distance);
    // A round that never gets as far as the target cannot hit it, so the shot is held back.
    if (!p.reached)
        return false;
    const glm::vec3 to = p.position - eye;
    return ray_reaches(eye, to, glm::length(to) + 1.0f, target);
}

Bot::AimedShot Bot::take_shot(const std::string& what, const engine::CharacterDamage& target,
                              const std::function<glm::vec3()>& point, WindHold wind, float radius, int max_frames)
{
    ++m_step;
    engine::Gun* g = nullptr;
    // fired_at also tells the two phases apart: negative while aiming, then the frame of the shot
    // while the round is in flight. max_frames covers both together.
    int fired_at = -1, landed_before = 0;
    for (int i = 0;; ++i) {
        if (i >= max_frames)
            fail("shoot " + what, fired_at < 0 ? "the crosshair never settled on the hold" : "the round never landed");
        if (fired_at < 0) {
            const engine::FirstPersonPlayer* p = in_play() ? player() : nullptr;
            g = gun();
            if (p && g && !target.is_dead()) {
                const engine::Transform* view = p->view.get() ? p->view.get() : &p->transform();
                const glm::vec3 eye = view->position(), at = point();
                const glm::vec3 hold = hold_point(eye, at, track(&target, at), wind);
                turn_towards(*p, hold);
                // The first frames go to turning and to letting track gather a velocity, since its
                // first answer is zero. A gun that is empty or reloading holds the step here until
                // it is ready or time runs out.
                if (i >= settle_frames && steady_on(*p, hold, glm::length(at - eye), radius) &&
                    !m_door.device().key_held(engine::Key::Mouse0) && g->ammo_in_magazine > 0 && !g->is_reloading()) {
                    // Read before firing, so that any rise in the count afterwards means a round
                    // has landed, even one that lands at once.
                    landed_before = g->shots_landed();
                    m_door.fire();
                    fired_at = i;
                }
            }
        } else if (g && g->shots_landed() > landed_before) {
            const engine::Gun::Shot& shot = g->last_shot();
            AimedShot out;
            out.point = shot.point;
            out.distance = shot.distance;
            // Striking something other than the target counts as a miss, yet the point and
            // distance of the impact are still returned.
            out.struck = shot.hit && shot.target && under(*shot.target, target.game_object());
            m_transcript.line(prefix() + "shoot " + what + " (" + (out.struck ? "struck" : "missed") + " at " +
                              std::to_string(static_cast<int>(std::lround(out.distance))) + " m)");
            return out;
        }
        next_frame();
    }
}

void Bot::back_off(const std::string& what, const engine::CharacterDamage& target, const std::function<bool()>& done,
                   int max_frames)
{
    ++m_step;
    // Held for the whole step and let go on both ways out, before fail in the one case and before
    // the transcript line in the other.
    m_door.hold_key(engine::Key::S);
    for (int i = 0; !done(); ++i) {
        if (i >= max_frames) {
            m_door.release_key(engine::Key::S);
            fail("back off " + what, "not done within " + std::to_string(max_frames) + " frames");
        }
        // A dead target is no longer faced, but the walk backwards goes on until done() is true.
        if (const engine::FirstPersonPlayer* p = in_play() ? player() : nullptr; p && !target.is_dead())
            turn_towards(*p, aim_point(target));
        next_frame();
    }
    m_door.release_key(engine::Key::S);
    m_transcript.line(prefix() + "back off " + what);
}

void Bot::walk_into_animals(const std::string& what, const std::function<bool()>& done, int max_frames)
{
    ++m_step;
    bool walking = false;
    for (int i = 0; !done(); ++i) {
        if (i >= max_frames) {
            if (walking)
                m_door.release_key(engine::Key::W);
            fail("walk into " + what, "not done within " + std::to_string(max_frames) + " frames; " + describe_screen());
        }
        engine::FirstPersonPlayer* p = in_play() ? player() : nullptr;
        engine::CharacterDamage* target = nullptr;
        if (p) {
            const engine::Transform* view = p->view.get() ? p->view.get() : &p->transform();
            target = pick_target(view->position());
            if (target) {
                turn_towards(*p, aim_point(*target));
                // Close enough to be bitten: stand and face it.
                if (glm::length(aim_point(*target) - view->position()) < 3.0f)
                    target = nullptr;
            }
        }
        // The target is null here when there is no animal, when it is closer than 3 m and when the
        // game is not in play, and W comes up in all three cases.
        const bool walk = target != nullptr;
        if (walk != walking) {
            walk ? m_door.hold_key(engine::Key::W) : m_door.release_key(engine::Key::W);
            walking = walk;
        }
        next_frame();
    }
    // done() may turn true in the middle of a walk; without this the next step would begin with W
    // still down.
    if (walking)
        m_door.release_key(engine::Key::W);
    m_transcript.line(prefix() + "walk into " + what);
}

} // namespace autoplay

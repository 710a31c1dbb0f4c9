/*
 * Turns changes in each gun's counters into visible effects and then animates them. Every
 * after_frame compares the fired and landed counts with those kept in the gun's Tracked record: a
 * change in the first starts the kick and flash, a change in the second the puff and hit mark, and
 * pose then places the model by the time since the kick. The rest pose stored when a gun is first
 * tracked is the base of all later poses, so tracking has to happen before the model is moved.
 * Fade works on its own, scaling its object over its life and then destroying it.
 */
#include "engine/kit/shot_feedback.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/kit/gun.h"
#include "engine/media/mesh.h"
#include "engine/media/renderer.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_REGISTER(ShotFeedback, "ShotFeedback")
{
    r.field("model", &ShotFeedback::model);
    r.field("recoil_offset", &ShotFeedback::recoil_offset);
    r.field("recoil_degrees", &ShotFeedback::recoil_degrees);
    r.field("recoil_seconds", &ShotFeedback::recoil_seconds);
    r.field("muzzle_flash", &ShotFeedback::muzzle_flash);
    r.field("ground_puff", &ShotFeedback::ground_puff);
    r.field("hit_puff", &ShotFeedback::hit_puff);
    r.field("puff_distance", &ShotFeedback::puff_distance);
    r.field("muzzle_distance", &ShotFeedback::muzzle_distance);
    r.field("hit_mark", &ShotFeedback::hit_mark);
    r.field("hit_mark_seconds", &ShotFeedback::hit_mark_seconds);
}

ENGINE_REGISTER(Fade, "Fade")
{
    r.field("seconds", &Fade::seconds);
    r.field("grow", &Fade::grow);
    r.field("fade", &Fade::fade);
}

namespace {

double game_now() { return Engine::current().time().now(); }

// Where the muzzle of a model is, in the world: its "Muzzle" child, else the
// "Muzzle" node of the model file its renderer draws (in the bind pose), else
// `fallback` metres ahead of its origin.
glm::mat4 muzzle_at(const GameObject& model, float fallback)
{
    if (const Transform* child = model.transform().find("Muzzle"))
        return child->local_to_world();
    const glm::mat4 world = model.transform().local_to_world();
    for (const Renderer* r : model.get_components_in_children<Renderer>(ChildSearch::IncludeInactive)) {
        const Mesh& mesh = r->resolved_mesh();
        const int node = mesh.find_node("Muzzle");
        if (node < 0)
            continue;
        std::vector<glm::mat4> nodes;
        mesh.pose(nullptr, 0.0f, nodes);
        // The node matrix is relative to the object of the renderer, which may sit below the
        // model, so that object's world matrix goes in front.
        if (static_cast<size_t>(node) < nodes.size())
            return r->transform().local_to_world() * nodes[static_cast<size_t>(node)];
    }
    return glm::translate(world, glm::vec3(0.0f, 0.0f, fallback));
}

} // namespace

// ---------------------------------------------------------------------------
// ShotFeedback

WeaponRack* ShotFeedback::rack() const { return game_object().get_component<WeaponRack>(); }

// Finds the record by the identity of the gun's object and makes one on first sight. The pointer
// leads into m_tracked, so it holds only until a later call adds a record and the vector moves its
// storage.
ShotFeedback::Tracked* ShotFeedback::track(Gun& gun)
{
    GameObject& object = gun.game_object();
    for (Tracked& t : m_tracked)
        if (t.gun_object.get() == &object)
            return &t;
    Tracked t;
    t.gun_object = &object;
    // Shots fired before the feedback first saw the gun are not shown.
    t.shots_seen = gun.shots_fired();
    t.landings_seen = gun.shots_landed();
    // Without such a child the model reference stays empty: there is no kick, hiding or flash for
    // this gun, but its puffs and hit mark still work.
    if (Transform* child = object.transform().find(model)) {
        t.model = &child->game_object();
        t.rest_position = child->local_position();
        t.rest_rotation = child->local_rotation();
    }
    m_tracked.push_back(t);
    return &m_tracked.back();
}

void ShotFeedback::on_first_frame()
{
    // Tracking here stores rest poses and counts before the first check. Guns that join the rack
    // later get their record from after_frame.
    if (WeaponRack* r = rack())
        for (int i = 0; i < r->gun_count(); ++i)
            if (Gun* g = r->gun(i))
                track(*g);
}

// Gives the kick strength from elapsed time alone, without changing the record. With
// recoil_seconds at 0.3, a model kicked 0.15 s ago has t = 0.5 and strength 0.5 * 0.5 = 0.25.
float ShotFeedback::recoil_at(const Tracked& tracked, double now) const
{
    if (tracked.kicked_at < 0.0)
        return 0.0f;
    // The lower limit keeps a zero or negative duration from dividing by zero or running
    // backwards.
    const double seconds = std::max(recoil_seconds, 1e-3f);
    const float t = static_cast<float>((now - tracked.kicked_at) / seconds);
    // Written as a negation so that a NaN also ends the recoil instead of reaching the transform.
    if (!(t < 1.0f))
        return 0.0f;
    // Eases out: quick at first, settling gently into the rest pose.
    const float left = 1.0f - std::max(t, 0.0f);
    return left * left;
}

float ShotFeedback::recoil_of(int index) const
{
    const WeaponRack* r = rack();
    const Gun* g = r ? r->gun(index) : nullptr;
    if (!g)
        return 0.0f;
    for (const Tracked& t : m_tracked)
        if (t.gun_object.get() == &g->game_object())
            return recoil_at(t, game_now());
    return 0.0f;
}

// Works from the stored rest pose, never from the current one, so repeated shots can't add up to a
// drift. At strength 0.25 the default 5 degrees become 1.25.
void ShotFeedback::pose(Tracked& tracked, double now)
{
    GameObject* m = tracked.model.get();
    if (!m || tracked.kicked_at < 0.0)
        return;
    const float k = recoil_at(tracked, now);
    // Only the mark is cleared here; the lines below still run once with k at 0 and write the
    // exact rest pose. After that the early return leaves the transform alone until the next shot.
    if (k <= 0.0f)
        tracked.kicked_at = -1.0;
    Transform& t = m->transform();
    t.set_local_position(tracked.rest_position + recoil_offset * k);
    t.set_local_rotation(tracked.rest_rotation * glm::angleAxis(glm::radians(-recoil_degrees * k), glm::vec3(1.0f, 0.0f, 0.0f)));
}

void ShotFeedback::set_model_hidden(Tracked& tracked, bool hidden)
{
    // Renderers are touched only when the state changes, not on every frame of aiming.
    if (tracked.hidden == hidden)
        return;
    tracked.hidden = hidden;
    if (GameObject* m = tracked.model.get())
        for (Renderer* r : m->get_components_in_children<Renderer>(ChildSearch::IncludeInactive))
            r->set_enabled(!hidden);
}

void ShotFeedback::show_shot(Tracked& tracked, const Gun& gun, double now)
{
    // A shot during an earlier recoil restarts it from the full kick.
    tracked.kicked_at = now;
    GameObject* m = tracked.model.get();

    if (muzzle_flash && m && !tracked.hidden) {
        // Made under the gun, not the model: it moves with the view, and a model
        // scaled to size does not stretch it.
        InstantiateOptions at;
        at.parent = &gun.transform();
        // Read before pose applies the new kick, so the flash starts where the muzzle was when the
        // shot was noticed.
        const glm::mat4 muzzle = muzzle_at(*m, muzzle_distance);
        at.position = glm::vec3(muzzle[3]);
        // Scale in the matrix would spoil the conversion to a quaternion, so each axis is brought
        // to unit length first.
        at.rotation = glm::quat_cast(glm::mat3(glm::normalize(glm::vec3(muzzle[0])), glm::normalize(glm::vec3(muzzle[1])),
                                               glm::normalize(glm::vec3(muzzle[2]))));
        instantiate(muzzle_flash, at);
    }
}

void ShotFeedback::show_landing(const Gun& gun, double now)
{
    const Gun::Shot& shot = gun.last_shot();
    if (shot.hit) {
        const bool took_damage = static_cast<bool>(shot.target);
        // An empty template skips only the puff; the hit mark below does not depend on it.
        if (const TemplateRef& puff = took_damage ? hit_puff : ground_puff) {
            InstantiateOptions at;
            at.position = shot.point;
            const glm::vec3 back = transform().position() - shot.point;
            // Normalizing a vector of almost no length would give a useless direction, so a hit at
            // the shooter's own position keeps the default rotation.
            if (glm::length(back) > 1e-4f)
                at.rotation = glm::quatLookAtLH(glm::normalize(back), glm::vec3(0.0f, 1.0f, 0.0f));
            if (Ref<GameObject> made = instantiate(puff, at); made && puff_distance > 0.0f) {
                Transform& t = made->transform();
                // With puff_distance at 40, a hit 80 m away gives 1 + 80 / 40, three times the
                // content scale.
                t.set_local_scale(t.local_scale() * (1.0f + std::max(shot.distance, 0.0f) / puff_distance));
            }
        }
        if (took_damage && hit_mark) {
            hit_mark->set_active(true);
            // A further hit while the mark is up moves the deadline on from the new hit.
            m_hit_mark_until = now + hit_mark_seconds;
        }
    }
}

void ShotFeedback::after_frame()
{
    WeaponRack* r = rack();
    if (!r)
        return;
    const double now = game_now();
    for (int i = 0; i < r->gun_count(); ++i) {
        Gun* g = r->gun(i);
        if (!g)
            continue;
        Tracked* t = track(*g);
        // Comes before show_shot, which reads the hidden flag to decide whether a flash is made.
        set_model_hidden(*t, g->is_aiming());
        // Any difference counts as one shot to show, so several shots between two checks give a
        // single kick and flash.
        if (g->shots_fired() != t->shots_seen) {
            t->shots_seen = g->shots_fired();
            show_shot(*t, *g, now);
        }
        if (g->shots_landed() != t->landings_seen) {
            t->landings_seen = g->shots_landed();
            show_landing(*g, now);
        }
        // Runs after show_shot so that a kick noticed in this frame is seen at full strength in
        // the same frame.
        pose(*t, now);
    }
    // A negative deadline means that no mark is pending. Checking after the loop lets a new hit
    // extend the time before it can run out.
    if (m_hit_mark_until >= 0.0 && now >= m_hit_mark_until) {
        m_hit_mark_until = -1.0;
        if (hit_mark)
            hit_mark->set_active(false);
    }
}

void ShotFeedback::on_disable()
{
    // Leaves every model at rest and shown, and the hit mark off.
    for (Tracked& t : m_tracked) {
        if (GameObject* m = t.model.get()) {
            m->transform().set_local_position(t.rest_position);
            m->transform().set_local_rotation(t.rest_rotation);
        }
        t.kicked_at = -1.0;
        set_model_hidden(t, false);
    }
    // The mark is switched off only if this component has it up, which the pending deadline tells.
    if (m_hit_mark_until >= 0.0 && hit_mark)
        hit_mark->set_active(false);
    m_hit_mark_until = -1.0;
}

// ---------------------------------------------------------------------------
// Fade

void Fade::on_first_frame()
{
    m_base_scale = transform().local_scale();
    m_started = game_now();
}

void Fade::on_frame()
{
    if (m_done)
        return;
    const float length = std::max(seconds, 1e-3f);
    const float t = std::clamp(static_cast<float>((game_now() - m_started) / length), 0.0f, 1.0f);
    // Grows fast, then slower; in the last `fade` part it shrinks to nothing.
    const float grown = 1.0f + (grow - 1.0f) * (1.0f - (1.0f - t) * (1.0f - t));
    const float tail = std::clamp(fade, 0.0f, 1.0f);
    // With fade at 0.4 and grow at 2, t = 0.8 gives left = 0.2 / 0.4 = 0.5 and grown = 1.96, so
    // the scale is 0.98 of the base. A fade of 0 skips the division and keeps the grown size to
    // the end.
    const float left = tail > 0.0f && t > 1.0f - tail ? (1.0f - t) / tail : 1.0f;
    transform().set_local_scale(m_base_scale * std::max(grown * left, 0.0f));
    if (t >= 1.0f) {
        // Stops later frames from scaling the object or asking for its destruction again.
        m_done = true;
        destroy(game_object());
    }
}

} // namespace engine

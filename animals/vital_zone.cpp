/*
 * Turns a hit on an animal into a damage multiplier, a bonus and a vital flag. resolve() first
 * asks the struck collider for its own zone, and failing that extends the flight into the animal
 * and keeps the highest-ranked enabled zone whose box it crosses. The chosen zone's strike()
 * starts from the shared table and lays the component's overrides on top. With no collider, usable
 * direction or crossed zone, the body's figures stand.
 */
#include "animals/vital_zone.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "state/game_log.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>

ENGINE_REGISTER(VitalZone, "VitalZone")
{
    r.field("Zone", &VitalZone::Zone);
    r.field("Multiplier", &VitalZone::Multiplier);
    r.field("Bonus", &VitalZone::Bonus);
}

namespace {

struct ZoneFigures {
    const char* name;
    float multiplier;
    int bonus;
    bool vital;
    int rank; // which counts when a flight crosses several
};

constexpr ZoneFigures zones[] = {
    {"heart", 4.0f, 25, true, 5}, {"lungs", 3.0f, 15, true, 4}, {"head", 3.0f, 20, true, 3},
    {"body", 1.0f, 0, false, 1},  {"legs", 0.5f, 0, false, 0},
};

const ZoneFigures* find_zone(const std::string& name)
{
    for (const ZoneFigures& z : zones)
        if (name == z.name)
            return &z;
    return nullptr;
}

int rank_of(const std::string& name)
{
    const ZoneFigures* z = find_zone(name);
    return z ? z->rank : -1;
}

// How far past the point where the round struck the body its flight is followed
// through the animal, metres: deeper than any shipped animal is wide.
constexpr float depth_through = 2.5f;

} // namespace

bool VitalZone::figures(const std::string& zone, Strike& out)
{
    const ZoneFigures* z = find_zone(zone);
    // Reset before the lookup can fail, so an unknown name leaves the body's defaults; strike()
    // relies on this and ignores the result.
    out = Strike{};
    if (!z)
        return false;
    out.zone = z->name;
    out.multiplier = z->multiplier;
    out.bonus = z->bonus;
    out.vital = z->vital;
    return true;
}

void VitalZone::on_first_frame()
{
    if (!find_zone(Zone))
        GameLog::error(*this, "'" + Zone + "' is not a zone (heart, lungs, head, body, legs); it counts as the body");
}

VitalZone::Strike VitalZone::strike() const
{
    Strike s;
    figures(Zone, s);
    // Infinity passes the first comparison, so isfinite is needed to keep the table's value; NaN
    // already fails it.
    if (Multiplier > 0.0f && std::isfinite(Multiplier))
        s.multiplier = Multiplier;
    if (Bonus >= 0)
        s.bonus = Bonus;
    return s;
}

bool VitalZone::crossed_by(glm::vec3 from, glm::vec3 to) const
{
    const auto* box = get_component<engine::BoxCollider>();
    if (!box)
        return false;
    // In the zone's own space the box is axis-aligned: a slab test.
    const glm::vec3 a = transform().inverse_transform_point(from) - box->center;
    const glm::vec3 b = transform().inverse_transform_point(to) - box->center;
    const glm::vec3 half = box->size * 0.5f, d = b - a;
    // The part of the segment inside every slab so far, as fractions of its length. With half 0.2,
    // a -1 and b 1 on one axis, d is 2 and the range narrows to 0.4..0.6; an empty range means a
    // miss.
    float lo = 0.0f, hi = 1.0f;
    for (int i = 0; i < 3; ++i) {
        // Nearly parallel to these faces: dividing by d would blow up, so the start point alone
        // decides, faces included.
        if (std::fabs(d[i]) < 1e-7f) {
            if (a[i] < -half[i] || a[i] > half[i])
                return false;
            continue;
        }
        float t1 = (-half[i] - a[i]) / d[i], t2 = (half[i] - a[i]) / d[i];
        if (t1 > t2)
            std::swap(t1, t2);
        lo = std::max(lo, t1);
        hi = std::min(hi, t2);
        if (lo > hi)
            return false;
    }
    return true;
}

VitalZone::Strike VitalZone::resolve(const engine::GameObject& animal, const engine::Gun::Shot& shot,
                                     const engine::Collider* struck)
{
    Strike body;
    figures("body", body);
    if (!struck)
        return body;
    // A struck zone wins outright, whatever its rank; a disabled one falls through to the flight
    // search.
    if (const VitalZone* own = struck->get_component<VitalZone>(); own && own->is_active_and_enabled())
        return own->strike();
    // Struck the body: follow the last part of the flight on into the animal.
    glm::vec3 dir = shot.direction;
    if (shot.path.size() >= 2) {
        const glm::vec3 last = shot.path.back() - shot.path[shot.path.size() - 2];
        if (glm::length(last) > 1e-5f)
            dir = last;
    }
    // Written negated so a NaN length is refused too, before normalize divides by it.
    if (!(glm::length(dir) > 1e-6f))
        return body;
    dir = glm::normalize(dir);
    const glm::vec3 from = shot.point - dir * 0.05f, to = shot.point + dir * depth_through;
    const VitalZone* best = nullptr;
    for (const VitalZone* z : animal.get_components_in_children<VitalZone>()) {
        if (!z->is_active_and_enabled() || !z->crossed_by(from, to))
            continue;
        // Strictly greater, so equal ranks keep the first found. Lungs (4) beat head (3) though
        // both multiply by 3.
        if (!best || rank_of(z->Zone) > rank_of(best->Zone))
            best = z;
    }
    return best ? best->strike() : body;
}

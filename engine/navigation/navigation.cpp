#include "engine/navigation/navigation.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/service_registry.h"
#include "engine/media/camera.h"
#include "engine/navigation/nav_agent.h"
#include "engine/physics/collider.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>

#include <algorithm>
#include <cmath>
#include <string>

namespace engine {

ENGINE_REGISTER(NavAgent, "NavAgent")
{
    r.field("speed", &NavAgent::speed);
    r.field("acceleration", &NavAgent::acceleration);
    r.field("angular_speed", &NavAgent::angular_speed);
    r.field("stopping_distance", &NavAgent::stopping_distance);
    r.field("auto_braking", &NavAgent::auto_braking);
    r.field("radius", &NavAgent::radius);
    r.field("height", &NavAgent::height);
    r.field("update_rotation", &NavAgent::update_rotation);
    r.field("base_offset", &NavAgent::base_offset);
}

namespace {

float setting(const ServiceConfig& config, const char* key, float fallback)
{
    std::string text = config.value(key);
    if (text.empty())
        return fallback;
    try {
        float v = std::stof(text);
        if (std::isfinite(v) && v > 0.0f)
            return v;
    } catch (...) {
    }
    Log::warning(std::string("navigation: setting ") + key + " = '" + text + "' is not a positive number; using the default");
    return fallback;
}

NavMeshSettings settings_from(const ServiceConfig& config)
{
    NavMeshSettings s;
    s.cell_size = setting(config, "navigation.cell_size", s.cell_size);
    s.agent_radius = setting(config, "navigation.agent_radius", s.agent_radius);
    s.agent_height = setting(config, "navigation.agent_height", s.agent_height);
    s.max_climb = setting(config, "navigation.max_climb", s.max_climb);
    s.max_slope = setting(config, "navigation.max_slope", s.max_slope);
    return s;
}

// The crowd's neighbourhood searches assume no agent is wider than this (metres).
constexpr float crowd_max_radius = 2.0f;
constexpr int min_crowd_capacity = 64;
// A full crowd is replaced by one this many times as large (64, 256, 1,024, ...): a
// herd of a thousand is taken over twice on its way in, not four times.
constexpr int crowd_growth = 4;

glm::vec3 gl(const float* v) { return {v[0], v[1], v[2]}; }

bool pending_state(unsigned char state)
{
    return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
           state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

float flat_distance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

// How much of the crowd's steering an agent gets (see NavigationService::detail_of).
constexpr float detail_full = 0.0f;
constexpr float detail_far = 1.0f;
constexpr float detail_idle = 2.0f;
// Far with no other agent within reach at its last move: nothing to avoid.
constexpr float detail_far_alone = 3.0f;

// Agents this close to the main camera (metres) are in sight, as are those in its
// view up to `view_distance` (further through a zoomed view, as far as it magnifies,
// up to `zoomed_view_distance`): they steer around each other fully and move every
// frame. The margins keep an agent on the border from switching back and forth.
constexpr float near_distance = 45.0f;
constexpr float view_distance = 60.0f;
constexpr float zoomed_view_distance = 120.0f;
// The field of view (degrees) `view_distance` is set for.
constexpr float unzoomed_field_of_view = 60.0f;
constexpr float detail_margin = 5.0f;
// The view: within this angle of the camera's forward (a little wider than the
// widest window's half view).
const float view_cos = std::cos(glm::radians(65.0f));
// Agents behind the camera (outside the view, and the margin past it for one that
// steers fully) steer round each other as coarsely as those out of sight, unless
// they stand this close: they still move every frame inside the near circle.
constexpr float close_distance = 15.0f;
const float behind_cos = std::cos(glm::radians(75.0f));
// Agents out of sight move on one frame in this many, by the game time of them all.
constexpr uint32_t low_rate_frames = 4;

} // namespace

ENGINE_SERVICE(NavigationService, 41) { return std::make_unique<NavigationService>(engine, settings_from(config)); }

// ---------------------------------------------------------------------------
// NavAgent

bool NavAgent::set_destination(glm::vec3 target) { return m_service && m_service->request(*this, target); }

glm::vec3 NavAgent::destination() const { return m_has_destination ? m_destination : transform().position(); }

void NavAgent::reset_path()
{
    if (m_service)
        m_service->reset(*this);
    m_has_destination = false;
}

float NavAgent::remaining_distance() const { return m_service ? m_service->remaining_distance(*this) : 0.0f; }

bool NavAgent::path_pending() const { return m_service && m_service->path_pending(*this); }

bool NavAgent::is_on_nav_mesh() const { return m_crowd_index >= 0; }

glm::vec3 NavAgent::velocity() const { return m_service && m_crowd_index >= 0 ? m_service->velocity(*this) : glm::vec3(0.0f); }

bool NavAgent::warp(glm::vec3 position) { return m_service && m_service->place(*this, position); }

void NavAgent::on_enable()
{
    if (auto* nav = NavigationService::current())
        nav->add_agent(*this);
}

void NavAgent::on_disable()
{
    if (m_service)
        m_service->remove_agent(*this);
    m_has_destination = false;
}

// ---------------------------------------------------------------------------
// NavigationService

void NavigationService::CrowdDeleter::operator()(dtCrowd* crowd) const { dtFreeCrowd(crowd); }

NavigationService::NavigationService(Engine& engine, NavMeshSettings settings) : m_engine(engine), m_settings(settings) { }

NavigationService::~NavigationService()
{
    for (NavAgent* a : m_agents) {
        a->m_crowd_index = -1;
        a->m_list_index = -1;
        a->m_service = nullptr;
    }
}

NavigationService* NavigationService::current()
{
    Engine* e = Engine::current_or_null();
    return e ? e->service<NavigationService>() : nullptr;
}

namespace {

// Whether the navigation mesh is built on a collider's surface.
bool walks_on(const Collider& c)
{
    if (auto* terrain = dynamic_cast<const TerrainCollider*>(&c))
        return terrain->navigable;
    return c.walkable;
}

} // namespace

bool NavigationService::build()
{
    std::vector<glm::vec3> vertices;
    std::vector<int> indices;
    // Inactive objects count: levels keep the content of each variant under an
    // inactive object and switch one on after the scene has loaded.
    for (GameObject* root : m_engine.root_objects())
        for (Collider* c : root->get_components_in_children<Collider>(ChildSearch::IncludeInactive))
            if (c->enabled() && !c->is_trigger && walks_on(*c))
                c->append_triangles(vertices, indices);
    if (indices.empty()) {
        m_crowd.reset();
        m_mesh.clear();
        forget_crowd();
        if (!m_agents.empty())
            Log::warning("navigation: the scene has no walkable ground; " + std::to_string(m_agents.size()) +
                         " agents are off the mesh");
        return false;
    }
    return build_from(vertices, indices);
}

bool NavigationService::build_from(const std::vector<glm::vec3>& vertices, const std::vector<int>& indices)
{
    m_crowd.reset(); // agents refer to the old mesh
    forget_crowd();
    std::string error;
    if (!m_mesh.build(vertices, indices, m_settings, error)) {
        Log::warning("navigation: no navigation mesh: " + error);
        return false;
    }
    make_crowd_for_mesh(static_cast<int>(m_agents.size()));
    return true;
}

bool NavigationService::make_crowd(int wanted)
{
    forget_crowd();
    m_crowd.reset();
    if (!has_mesh())
        return false;
    int capacity = min_crowd_capacity;
    while (capacity < wanted)
        capacity *= crowd_growth;
    m_crowd.reset(dtAllocCrowd());
    if (!m_crowd || !m_crowd->init(capacity, crowd_max_radius, m_mesh.detour())) {
        m_crowd.reset();
        Log::error("navigation: the agent crowd could not be set up");
        return false;
    }
    // Obstacle avoidance: a light setting, so hundreds of agents stay cheap.
    dtObstacleAvoidanceParams avoid = *m_crowd->getObstacleAvoidanceParams(0);
    avoid.velBias = 0.5f;
    avoid.adaptiveDivs = 5;
    avoid.adaptiveRings = 2;
    avoid.adaptiveDepth = 1;
    m_crowd->setObstacleAvoidanceParams(0, &avoid);
    // Far from the camera: a coarser search, still enough to step round an agent
    // coming the other way.
    avoid.adaptiveDivs = 4;
    avoid.adaptiveRings = 1;
    avoid.adaptiveDepth = 1;
    m_crowd->setObstacleAvoidanceParams(1, &avoid);
    m_capacity = capacity;
    return true;
}

void NavigationService::make_crowd_for_mesh(int wanted)
{
    if (!make_crowd(wanted))
        return;
    for (NavAgent* a : m_agents)
        place(*a, a->transform().position());
}

bool NavigationService::grow_crowd()
{
    // A crowd cannot grow: a larger one takes every agent over. They were placed on
    // this same mesh already, so each goes back where the crowd has it (and set out
    // again to its destination) rather than being looked for on the mesh again; an
    // agent that game code has moved since goes where it was put, as it would at
    // its next update.
    struct Spot {
        NavAgent* agent;
        glm::vec3 at;
    };
    std::vector<Spot> spots;
    spots.reserve(static_cast<size_t>(m_in_crowd));
    for (NavAgent* a : m_agents)
        if (a->m_crowd_index >= 0)
            spots.push_back({a, gl(m_crowd->getAgent(a->m_crowd_index)->npos)});
    if (!make_crowd(m_capacity * crowd_growth))
        return false;
    for (const Spot& s : spots) {
        NavAgent& a = *s.agent;
        if (a.transform().position() != a.m_written_position || a.base_offset != a.m_mesh_offset)
            place(a, a.transform().position());
        else
            join_crowd(a, s.at);
    }
    return true;
}

bool NavigationService::sample_position(glm::vec3 point, float max_distance, glm::vec3& out) const
{
    float r = std::isfinite(max_distance) ? std::max(max_distance, 0.01f) : 1000.0f;
    glm::vec3 found;
    if (!m_mesh.nearest_point(point, glm::vec3(r), found) || glm::distance(found, point) > r)
        return false;
    out = on_ground(found);
    return true;
}

glm::vec3 NavigationService::on_ground(glm::vec3 mesh_point) const
{
    // The voxels lie up to a cell above the geometry; a little more covers the detail
    // mesh's own error on slopes.
    const float reach = m_settings.cell_height * 2.0f + 0.3f;
    return {mesh_point.x, m_mesh.ground_height(mesh_point, reach, reach).value_or(mesh_point.y), mesh_point.z};
}

glm::vec3 NavigationService::stand(const NavAgent& agent, glm::vec3 mesh_point) const
{
    const float offset = std::isfinite(agent.base_offset) ? agent.base_offset : 0.0f;
    return on_ground(mesh_point) + glm::vec3(0.0f, offset, 0.0f);
}

void NavigationService::add_agent(NavAgent& agent)
{
    if (agent.m_list_index >= 0)
        return;
    agent.m_list_index = static_cast<int>(m_agents.size());
    agent.m_service = this;
    m_agents.push_back(&agent);
    agent.m_has_destination = false;
    agent.m_written_position = agent.transform().position();
    if (m_crowd)
        place(agent, agent.transform().position());
}

void NavigationService::remove_agent(NavAgent& agent)
{
    if (agent.m_list_index < 0)
        return;
    leave_crowd(agent);
    const size_t i = static_cast<size_t>(agent.m_list_index);
    m_agents[i] = m_agents.back();
    m_agents[i]->m_list_index = static_cast<int>(i);
    m_agents.pop_back();
    agent.m_list_index = -1;
    agent.m_service = nullptr;
}

void NavigationService::forget_crowd()
{
    for (NavAgent* a : m_agents) {
        a->m_crowd_index = -1;
        a->m_parked = false;
        a->m_route_known = false;
    }
    m_in_crowd = 0;
    m_parked = 0;
}

void NavigationService::unpark_all()
{
    if (m_parked == 0)
        return;
    for (NavAgent* a : m_agents)
        if (a->m_parked) {
            m_crowd->getEditableAgent(a->m_crowd_index)->active = true;
            a->m_parked = false;
        }
    m_parked = 0;
}

void NavigationService::leave_crowd(NavAgent& agent)
{
    if (agent.m_parked) {
        agent.m_parked = false;
        --m_parked;
    }
    agent.m_route_known = false;
    if (agent.m_crowd_index >= 0 && m_crowd) {
        m_crowd->removeAgent(agent.m_crowd_index);
        --m_in_crowd;
    }
    agent.m_crowd_index = -1;
}

void NavigationService::apply_params(NavAgent& a, bool force)
{
    const float values[5] = {std::max(a.speed, 0.0f), std::max(a.acceleration, 0.01f),
                             std::clamp(a.radius, 0.01f, crowd_max_radius), std::max(a.height, 0.01f), detail_of(a)};
    if (!force && std::equal(values, values + 5, a.m_applied))
        return;
    std::copy(values, values + 5, a.m_applied);
    if (a.m_crowd_index < 0)
        return;
    dtCrowdAgentParams p{};
    p.maxSpeed = values[0];
    p.maxAcceleration = values[1];
    p.radius = values[2];
    p.height = values[3];
    p.pathOptimizationRange = p.radius * 30.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS;
    p.obstacleAvoidanceType = 0;
    if (values[4] == detail_full) {
        p.collisionQueryRange = p.radius * 12.0f;
        p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    } else if (values[4] == detail_far) {
        // The coarse avoidance, against the nearer neighbours only. The path is
        // pulled straight through its corridor as everywhere; the corridor itself
        // is not shortened by look-ahead ray casts.
        p.collisionQueryRange = p.radius * 6.0f;
        p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE;
        p.obstacleAvoidanceType = 1;
    } else if (values[4] == detail_far_alone) {
        // As far, without the avoidance search: nobody was near at the last move.
        // Neighbours are still looked for, so one that comes near turns it on again
        // at the agent's next move.
        p.collisionQueryRange = p.radius * 6.0f;
    } else {
        // Standing: no steering; neighbours are looked for only as far as they can
        // touch, so agents still push apart rather than overlap.
        p.collisionQueryRange = p.radius * 2.5f;
    }
    p.separationWeight = 2.0f;
    p.queryFilterType = 0;
    m_crowd->updateAgentParameters(a.m_crowd_index, &p);
}

bool NavigationService::place(NavAgent& agent, glm::vec3 position)
{
    leave_crowd(agent);
    agent.m_written_position = agent.transform().position();
    if (!m_crowd)
        return false;
    const float reach = std::max(agent.radius * 2.0f, 1.0f);
    if (std::isfinite(agent.base_offset))
        position.y -= agent.base_offset;
    glm::vec3 snapped;
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z) ||
        !m_mesh.nearest_point(position, glm::vec3(reach, std::max(agent.height, 2.0f), reach), snapped)) {
        agent.m_has_destination = false;
        return false;
    }
    if (m_in_crowd >= m_capacity && !grow_crowd())
        return false;
    if (!join_crowd(agent, snapped))
        return false;
    agent.transform().set_position(stand(agent, snapped));
    agent.m_written_position = agent.transform().position();
    return true;
}

bool NavigationService::join_crowd(NavAgent& agent, glm::vec3 snapped)
{
    dtCrowdAgentParams p{};
    p.radius = std::clamp(agent.radius, 0.01f, crowd_max_radius);
    p.height = std::max(agent.height, 0.01f);
    unpark_all(); // the crowd gives a new agent the first slot it sees switched off
    const int index = m_crowd->addAgent(&snapped.x, &p);
    if (index < 0)
        return false;
    agent.m_route_known = false;
    agent.m_crowd_index = index;
    agent.m_low_rate = false; // settled again on its own frame
    ++m_in_crowd;
    apply_params(agent, true);
    agent.m_mesh_position = snapped;
    agent.m_mesh_offset = agent.base_offset;
    if (agent.m_has_destination)
        request(agent, agent.m_destination);
    return true;
}

bool NavigationService::request(NavAgent& agent, glm::vec3 target)
{
    if (agent.m_crowd_index < 0 || !m_crowd || !std::isfinite(target.x) || !std::isfinite(target.y) ||
        !std::isfinite(target.z))
        return false;
    const dtQueryFilter* filter = m_crowd->getFilter(0);
    dtPolyRef ref = 0;
    float nearest[3];
    for (glm::vec3 reach : {glm::vec3(2.0f, 4.0f, 2.0f), glm::vec3(10.0f, 20.0f, 10.0f)}) {
        if (dtStatusSucceed(m_mesh.query()->findNearestPoly(&target.x, &reach.x, filter, &ref, nearest)) && ref)
            break;
        ref = 0;
    }
    agent.m_route_known = false;
    if (!ref || !m_crowd->requestMoveTarget(agent.m_crowd_index, ref, nearest))
        return false;
    agent.m_has_destination = true;
    agent.m_destination = gl(nearest);
    return true;
}

void NavigationService::reset(NavAgent& agent)
{
    agent.m_has_destination = false;
    agent.m_route_known = false;
    if (agent.m_crowd_index >= 0 && m_crowd)
        m_crowd->resetMoveTarget(agent.m_crowd_index);
}

float NavigationService::remaining_distance(const NavAgent& agent) const
{
    if (!agent.m_has_destination || agent.m_crowd_index < 0 || !m_crowd)
        return 0.0f;
    if (!agent.m_route_known)
        read_route(agent);
    return agent.m_route_remaining;
}

void NavigationService::read_route(const NavAgent& agent) const
{
    const dtCrowdAgent* ag = m_crowd->getAgent(agent.m_crowd_index);
    agent.m_route_known = true;
    agent.m_route_pending = pending_state(ag->targetState);
    agent.m_route_remaining = crowd_remaining(agent, ag);
}

float NavigationService::crowd_remaining(const NavAgent& agent, const dtCrowdAgent* ag) const
{
    const glm::vec3 pos = gl(ag->npos);
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID)
        return glm::distance(pos, agent.m_destination);
    if (ag->ncorners == 0)
        return glm::distance(pos, gl(ag->targetPos));
    float d = 0.0f;
    glm::vec3 prev = pos;
    for (int i = 0; i < ag->ncorners; ++i) {
        glm::vec3 c = gl(&ag->cornerVerts[i * 3]);
        d += glm::distance(prev, c);
        prev = c;
    }
    // The crowd looks a few corners ahead only: the rest is counted in a straight line.
    if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))
        d += glm::distance(prev, gl(ag->targetPos));
    return d;
}

bool NavigationService::path_pending(const NavAgent& agent) const
{
    if (!agent.m_has_destination || agent.m_crowd_index < 0 || !m_crowd)
        return false;
    if (!agent.m_route_known)
        read_route(agent);
    return agent.m_route_pending;
}

glm::vec3 NavigationService::velocity(const NavAgent& agent) const
{
    if (agent.m_crowd_index < 0 || !m_crowd)
        return glm::vec3(0.0f);
    return gl(m_crowd->getAgent(agent.m_crowd_index)->vel);
}

float NavigationService::detail_of(const NavAgent& a) const
{
    if (a.m_crowd_index < 0 || !m_crowd)
        return detail_full;
    const dtCrowdAgent* ag = m_crowd->getAgent(a.m_crowd_index);
    const bool moving = ag->vel[0] * ag->vel[0] + ag->vel[2] * ag->vel[2] > 1e-4f ||
                        ag->dvel[0] * ag->dvel[0] + ag->dvel[2] * ag->dvel[2] > 1e-4f;
    if (!a.m_has_destination && !moving)
        return detail_idle;
    const glm::vec3 position = gl(ag->npos);
    const bool full_now = a.m_applied[4] == detail_full;
    if (!out_of_sight(a, position, full_now) && !behind(position, full_now))
        return detail_full;
    return ag->nneis > 0 ? detail_far : detail_far_alone;
}

bool NavigationService::behind(glm::vec3 position, bool with_margin) const
{
    if (!m_viewer)
        return false;
    const glm::vec3 to = position - m_viewer_position;
    const float d = glm::length(to);
    if (d < close_distance + (with_margin ? detail_margin : 0.0f))
        return false;
    return glm::dot(to, m_viewer_forward) <= (with_margin ? behind_cos : view_cos) * d;
}

bool NavigationService::out_of_sight(const NavAgent& a, glm::vec3 position, bool with_margin) const
{
    if (!m_viewer)
        return false;
    const float margin = with_margin ? detail_margin : 0.0f;
    const glm::vec3 to = position - m_viewer_position;
    const float d = glm::length(to);
    if (d < near_distance + margin)
        return false;
    return !(d < m_view_distance + margin && glm::dot(to, m_viewer_forward) > view_cos * d);
}

template <class Pick>
bool NavigationService::move_crowd(Pick pick, float seconds)
{
    // The crowd moves its active agents: the others are switched off in it (parked)
    // and so are neither moved nor steered round. An agent stays parked from one
    // call to the next until it is picked, so a far agent waiting for its frame of
    // the four is not touched at all.
    bool any = false;
    for (NavAgent* a : m_agents)
        if (a->m_crowd_index >= 0) {
            const bool chosen = pick(*a);
            if (chosen == a->m_parked) {
                m_crowd->getEditableAgent(a->m_crowd_index)->active = chosen;
                a->m_parked = !chosen;
                m_parked += chosen ? -1 : 1;
            }
            if (chosen) {
                a->m_moved = true;
                a->m_moved_seconds = seconds;
                a->m_route_known = false;
            }
            any = any || chosen;
        }
    if (any)
        m_crowd->update(seconds, nullptr);
    return any;
}

void NavigationService::update(float dt)
{
    if (!m_crowd || !(dt > 0.0f))
        return;
    m_viewer = false;
    if (Camera* camera = Camera::main()) {
        m_viewer = true;
        m_viewer_position = camera->transform().position();
        m_viewer_forward = camera->transform().forward();
        // A zoomed view (a scope) shows far agents as large as near ones: they stay
        // in sight as far as the view magnifies.
        const float fov = std::isfinite(camera->field_of_view) ? std::clamp(camera->field_of_view, 1.0f, 179.0f)
                                                               : unzoomed_field_of_view;
        const float magnification = std::tan(glm::radians(unzoomed_field_of_view * 0.5f)) / std::tan(glm::radians(fov * 0.5f));
        m_view_distance = std::clamp(view_distance * magnification, view_distance, zoomed_view_distance);
    }
    ++m_frame;
    const uint32_t turn = m_frame % low_rate_frames;
    // Agents whose transform game code moved go where they were put. Small moves
    // (a physics body settling on the ground under the agent) are the agent's to
    // override, or it would start its path again every frame. An agent on the low
    // rate is looked at on its own frame only: it does not move on the others.
    bool any_low_rate = false;
    for (size_t i = 0; i < m_agents.size(); ++i) {
        NavAgent& a = *m_agents[i];
        a.m_moved = false;
        if (a.m_low_rate && a.m_crowd_index >= 0 && static_cast<uint32_t>(a.m_crowd_index) % low_rate_frames != turn) {
            any_low_rate = true;
            continue;
        }
        const glm::vec3 now = a.transform().position();
        if (flat_distance(now, a.m_written_position) > 0.05f || std::fabs(now.y - a.m_written_position.y) > 1.0f)
            place(a, now);
        if (a.m_crowd_index >= 0)
            apply_params(a, false);
        any_low_rate = any_low_rate || a.m_low_rate;
    }
    if (!m_crowd)
        return;

    // Agents out of sight move on their own frame of every four, by the time of the
    // four (so they arrive when they would have); the rest move every frame. Which
    // rate an agent has is settled on its own frame only, so no time is lost or
    // gained at a change. An agent waiting for a path is moved every frame: the
    // crowd keeps a finished path for a frame or two only.
    m_recent[turn] = dt;
    float long_dt = 0.0f;
    for (float seconds : m_recent)
        long_dt += seconds;
    if (!any_low_rate) {
        unpark_all();
        m_crowd->update(dt, nullptr);
        for (NavAgent* a : m_agents) {
            a->m_moved = a->m_crowd_index >= 0;
            a->m_moved_seconds = dt;
            a->m_route_known = false;
        }
    } else {
        move_crowd([](const NavAgent& a) { return !a.m_low_rate; }, dt);
        move_crowd([turn](const NavAgent& a) { return a.m_low_rate && a.m_crowd_index % low_rate_frames == turn; }, long_dt);
    }
    // One pass over the agents after the moves: the rate settled for those on their
    // own frame, and what the crowd did written to the moved ones, whose route is
    // read while the crowd's data for them is at hand (the patrols ask for it next).
    dtNavMeshQuery* query = m_mesh.query();
    for (NavAgent* a : m_agents) {
        if (a->m_crowd_index < 0)
            continue;
        dtCrowdAgent* ag = m_crowd->getEditableAgent(a->m_crowd_index);
        if (static_cast<uint32_t>(a->m_crowd_index) % low_rate_frames == turn)
            a->m_low_rate = !pending_state(ag->targetState) && out_of_sight(*a, gl(ag->npos), !a->m_low_rate);
        if (!a->m_moved)
            continue;
        if (ag->state == DT_CROWDAGENT_STATE_WALKING)
            write_back(*a, *ag, query);
        if (a->m_has_destination && !a->m_route_known)
            read_route(*a);
    }
}

void NavigationService::write_back(NavAgent& a, dtCrowdAgent& ag, dtNavMeshQuery* query)
{
    const float seconds = a.m_moved_seconds;
    // Where the agent was, at the mesh's level (its object stands on the ground).
    const glm::vec3 before{a.m_written_position.x, ag.npos[1], a.m_written_position.z};
    // The crowd slows every agent within two radii of the end of its path. An
    // agent without braking keeps its speed up to the point instead.
    if (!a.auto_braking && ag.targetState == DT_CROWDAGENT_TARGET_VALID && ag.ncorners == 1 &&
        (ag.cornerFlags[0] & DT_STRAIGHTPATH_END)) {
        const glm::vec3 goal = gl(ag.cornerVerts);
        const float to_goal = flat_distance(before, goal);
        const float stride = a.m_applied[0] * seconds;
        if (to_goal > 1e-4f && to_goal < ag.params.radius * 2.0f + stride) {
            const float step = std::min(stride, to_goal);
            glm::vec3 want = before + (goal - before) * (step / to_goal);
            if (ag.corridor.movePosition(&want.x, query, m_crowd->getFilter(ag.params.queryFilterType))) {
                dtVcopy(ag.npos, ag.corridor.getPos());
                glm::vec3 v = (gl(ag.npos) - before) / seconds;
                dtVcopy(ag.vel, &v.x);
            }
        }
    }
    if (a.stopping_distance > 0.0f && a.m_has_destination && ag.targetState == DT_CROWDAGENT_TARGET_VALID &&
        remaining_distance(a) <= a.stopping_distance) {
        const float zero[3] = {0.0f, 0.0f, 0.0f};
        m_crowd->requestMoveVelocity(a.m_crowd_index, zero);
        a.m_route_known = false;
    }

    const glm::vec2 flat_velocity(ag.vel[0], ag.vel[2]);
    // A standing agent (where it was put last frame, not turning) costs nothing more.
    const glm::vec3 mesh_position = gl(ag.npos);
    const bool turning = a.update_rotation && glm::length(flat_velocity) > 0.1f;
    Transform& t = a.transform();
    if (mesh_position == a.m_mesh_position && a.base_offset == a.m_mesh_offset && !turning &&
        t.position() == a.m_written_position)
        return;
    a.m_mesh_position = mesh_position;
    a.m_mesh_offset = a.base_offset;
    t.set_position(stand(a, mesh_position));
    a.m_written_position = t.position();
    if (turning) {
        const float want = std::atan2(flat_velocity.x, flat_velocity.y);
        const glm::vec3 f = t.forward();
        const float have = std::atan2(f.x, f.z);
        float turn = want - have;
        while (turn > glm::pi<float>())
            turn -= glm::two_pi<float>();
        while (turn < -glm::pi<float>())
            turn += glm::two_pi<float>();
        const float max_turn = glm::radians(std::max(a.angular_speed, 0.0f)) * seconds;
        const float yaw = have + std::clamp(turn, -max_turn, max_turn);
        t.set_rotation(glm::angleAxis(yaw, glm::vec3(0.0f, 1.0f, 0.0f)));
    }
}

void NavigationService::frame_start() { update(m_engine.time().delta()); }

void NavigationService::scene_unloading()
{
    m_crowd.reset();
    m_mesh.clear();
    forget_crowd();
}

void NavigationService::scene_loaded() { build(); }

} // namespace engine

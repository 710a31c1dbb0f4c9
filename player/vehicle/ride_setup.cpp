/*
 * Settles at creation whether the scene plays a course or the endless road, and later puts the
 * vehicle on it. `on_create` fixes `m_endless` and switches the scene's objects to match;
 * `StartRide`, delayed from the first frame, fires the event that makes the vehicle, finds it by
 * tag and places it. Both placing paths give up with a log entry when their content is missing,
 * and the vehicle then stays where it is.
 */
#include "player/vehicle/ride_setup.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "player/vehicle/bike_drive.h"
#include "engine/prefs/pref_store.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "player/vehicle/endlessmove.h"
#include "player/vehicle/playercontrol.h"
#include "state/constants.h"
#include "state/content_names.h"
#include "state/game_log.h"
#include "state/pref_keys.h"

ENGINE_REGISTER(RideSetup, "RideSetup")
{
    r.field("courses", &RideSetup::courses);
    r.field("course_manager", &RideSetup::course_manager);
    r.field("endless_road", &RideSetup::endless_road);
    r.field("runner", &RideSetup::runner);
    r.field("zombies", &RideSetup::zombies);
    r.field("always_endless", &RideSetup::always_endless);
    r.field("start_delay", &RideSetup::start_delay);
    r.field("onRideStart", &RideSetup::onRideStart);
}

namespace {

void switch_object(const engine::Ref<engine::GameObject>& object, bool on)
{
    if (engine::GameObject* o = object.get())
        o->set_active(on);
}

} // namespace

void RideSetup::on_create()
{
    const GamePlayMode mode = Constants::CurrentSelectedMode;
    // `always_endless` wins over the mode, but the zombies below still ask for `Zombie` itself: an
    // always-endless scene entered in another mode keeps them off.
    m_endless = always_endless || mode == GamePlayMode::EndlessRunning || mode == GamePlayMode::Zombie;
    // Only switched off here; on a course the manager keeps the state the scene gave it, while
    // `endless_road` is set either way.
    if (m_endless)
        switch_object(course_manager, false);
    switch_object(endless_road, m_endless);
    for (const auto& zombie : zombies)
        switch_object(zombie, m_endless && mode == GamePlayMode::Zombie);
}

void RideSetup::on_first_frame() { invoke<&RideSetup::StartRide>(start_delay); }

void RideSetup::StartRide()
{
    // Has to come before the tag lookup, since this event makes the vehicle that the lookup is to
    // find.
    onRideStart.invoke();
    engine::GameObject* vehicle = engine::find_with_tag(Tags::Player);
    if (!vehicle) {
        GameLog::error(*this, std::string("no vehicle (an object tagged \"") + Tags::Player + "\") to ride");
        return;
    }
    if (m_endless)
        mount_on_runner(*vehicle);
    else
        put_at_course_start(*vehicle);
    hide_unused_checkpoint_count(*vehicle);
}

void RideSetup::hide_unused_checkpoint_count(engine::GameObject& vehicle)
{
    // Only checkpoint play counts down to the parking; elsewhere the count would run
    // below zero as gates are passed.
    if (!m_endless && engine::Prefs::get_int(PrefKeys::Mode) == checkpoint_play)
        return;
    auto* rules = vehicle.get_component<vehicle::CourseRules>();
    engine::Text* text = rules ? rules->checkpointtext.get() : nullptr;
    if (!text)
        return;
    // The panel the text sits on; a text straight on the HUD's canvas goes alone.
    engine::Transform* parent = text->transform().parent();
    // Hiding a parent that carries the canvas would take the whole HUD with it.
    const bool on_panel = parent && !parent->game_object().get_component<engine::Canvas>();
    (on_panel ? parent->game_object() : text->game_object()).set_active(false);
}

void RideSetup::mount_on_runner(engine::GameObject& vehicle)
{
    engine::GameObject* carrier = runner.get();
    if (!carrier) {
        GameLog::not_set(*this, "runner", "the vehicle stays where it was made");
        return;
    }
    vehicle.transform().set_parent(&carrier->transform(), engine::ParentMode::KeepLocal);
    // With `KeepLocal` the old local pose would become an offset from the carrier, so position and
    // rotation are reset to zero and identity.
    vehicle.transform().set_local_position({0.0f, 0.0f, 0.0f});
    vehicle.transform().set_local_rotation(glm::quat{1.0f, 0.0f, 0.0f, 0.0f});
    const auto* road = carrier->get_component<vehicle::EndlessRoad>();
    if (auto* drive = vehicle.get_component<BikeDrive>())
        drive->ride_along(road ? static_cast<float>(road->speed) : 0.0f);
}

void RideSetup::put_at_course_start(engine::GameObject& vehicle)
{
    engine::GameObject* container = courses.get();
    if (!container) {
        GameLog::not_set(*this, "courses", "the vehicle stays where it was made");
        return;
    }
    // Levels count from 1 and children from 0: level 3 takes child 2. Level 0 gives -1, which is
    // caught before the cast would turn it into a huge index.
    const int index = Constants::currentlevel - 1;
    engine::Transform* course = index >= 0 ? container->transform().child(static_cast<size_t>(index)) : nullptr;
    engine::Transform* start = course ? course->find("Start") : nullptr;
    if (!start) {
        GameLog::error(*this, "course " + std::to_string(Constants::currentlevel) +
                           " has no \"Start\"; the vehicle stays where it was made");
        return;
    }
    vehicle.transform().set_position(start->position());
    vehicle.transform().set_rotation(start->rotation());
}

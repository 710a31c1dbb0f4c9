#pragma once
// Engine services (the preference store, web requests, physics, navigation, the ad
// service, ...) plug into the frame loop through this interface. Each is owned by
// the engine and reached by type: `Engine::current().service<PrefStore>()`.

namespace engine {

class Service {
public:
    virtual ~Service() = default;
    // Main thread, at the start of every frame after time has advanced: hand over
    // work finished in the background, advance unscaled timers.
    virtual void frame_start() { }
    // After the `on_physics_step` hooks of each fixed step.
    virtual void physics_step(float fixed_delta) { }
    // At the end of every frame, after destructions.
    virtual void frame_end() { }
    // Around a scene switch: before the old scene's objects go, after the new
    // scene's objects are built and activated.
    virtual void scene_unloading() { }
    virtual void scene_loaded() { }
};

} // namespace engine

#pragma once
// The splash screen of the start-up scene (build index 0). When created it keeps the
// screen awake and schedules `loadmenu` 2 s of game time later, which loads the main
// menu (build index 1) in the background whatever else happened. The scene triggers
// `StartVideo`, which applies the stored and device defaults, shows the notice of
// the remote configuration and plays the splash video.
//
// The notice comes from `ApiCaller::This->jsd.Notice`. A start-up scene without a
// remote configuration component keeps the label's own text (logged), and the rest
// of `StartVideo` goes on.

#include "engine/core/component.h"
#include "engine/core/ref.h"

namespace engine {
class Image;
class Text;
class VideoPlayer;
} // namespace engine

class SplashScreen final : public engine::Behaviour {
public:
    static constexpr float load_delay_seconds = 2.0f;
    // Devices with at most this much system memory start at the lowest quality.
    static constexpr int low_memory_mb = 2048;
    static constexpr float default_sensitivity = 5.0f;

    engine::Ref<engine::Text> HintText;     // shows the configured notice
    engine::Ref<engine::VideoPlayer> video; // the splash video
    engine::Ref<engine::Image> BG;          // cover, enabled when the menu load starts

    void on_create() override;
    // In order: the stored "music" (when it exists) as the listener volume; quality
    // level 0 on a low-memory device; "sensitivity" = 5 when absent; the notice; time
    // scale 1; play the video.
    void StartVideo();
    // Starts loading build index 1 in the background, disables this component and
    // enables `BG`.
    void loadmenu();
};

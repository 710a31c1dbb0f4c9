#pragma once
// The mission HUD. Before play an instruction panel shows the objectives, typed out
// letter by letter; its play button hides the panel, shows the gameplay canvas and
// starts the mission clock. During play it switches between the scope picture and
// the crosshair, shows short pop-ups (an animal kind with its distance, a warning
// that an animal is coming) and opens a pause menu for every press of the touch
// controls' "Pause" button. Other components reach it through `This`.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "state/level_manager.h"

#include <string>

namespace engine {
class Animator;
class GameObject;
class OutlineEffect;
class Text;
class Typewriter;
} // namespace engine

namespace SniperMode {

class UiReference final : public engine::Behaviour {
public:
    // The HUD of the current scene, set on its first frame.
    static engine::Ref<UiReference> This;

    engine::Ref<engine::GameObject> InstrucionPanel; // objectives and play button, before play
    engine::Ref<engine::GameObject> CanvasPanel;     // gameplay canvas, after play
    engine::Ref<engine::Text> Objectives;            // one-line objectives; may be unset
    engine::Ref<engine::Text> MissionTitle;
    engine::Ref<engine::Typewriter> TypeWritter;     // types the objectives on the panel
    engine::Ref<engine::Text> TotalKilled;           // kill total
    engine::Ref<engine::GameObject> ZoomImage;       // scope picture while zoomed
    engine::Ref<engine::GameObject> CrossHairImage;  // crosshair while not zoomed
    // The main camera's outline effect, found at run time; empty when the camera
    // has none.
    engine::Ref<engine::OutlineEffect> outlinesystemobj;
    engine::Ref<engine::Animator> InfoJpeg;          // kind pop-up (a text in it or its children)
    engine::Ref<engine::Animator> InfoText;          // distance pop-up (a text on its object)
    engine::Ref<engine::Animator> AlertInfoJpeg;     // warning pop-up; child 1 holds its text

    void on_first_frame() override;
    void on_frame() override;

    void Init();
    void Play();
    void ZoomToggleInput(bool inputval);
    // Distance `dis` is shown doubled, rounded to the nearest whole number (halves
    // to the even neighbour), followed by " M".
    void showStats(Animals type, float dis);
    void showAlert(Animals type);

    // The objectives line made from a hint: every "Hunt" becomes one space, every
    // line break " | ".
    static std::string objectives_line(std::string hint);
    // "24 M" for 12.25.
    static std::string distance_text(float dis);
};

} // namespace SniperMode

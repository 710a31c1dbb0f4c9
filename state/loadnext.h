#pragma once
// The video loading screen: a random hint over a video, and a progress bar that
// follows the video and loads the main menu (build index 1) in the background once
// it has passed 0.99. The bar is tested before it is updated, so the load starts one
// frame after the bar passes 0.99; `BG` is hidden from the first frame the video
// has run, and is hidden again in the frame the load starts.
//
// Content: `LoadingBar` starts empty (fill 0). A video with no clip or a clip of no
// length has no progress to follow: the bar is filled at once (a warning names the
// screen) so the menu still loads. With no hints the label keeps its own text
// (warned).

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <string>
#include <vector>

namespace engine {
class Image;
class Text;
class VideoPlayer;
} // namespace engine

class loadnext final : public engine::Behaviour {
public:
    static constexpr float load_at_fill = 0.99f;

    std::vector<std::string> Hints;         // one is shown at random
    engine::Ref<engine::Text> HintText;     // shows the chosen hint
    engine::Ref<engine::VideoPlayer> video; // the loading video
    engine::Ref<engine::Image> LoadingBar;  // filled from 0 to 1 with the video
    engine::Ref<engine::Image> BG;          // cover until the video runs

    void on_create() override;
    void on_first_frame() override;
    void on_frame() override;
    // Starts loading build index 1 in the background, disables this component and
    // enables `BG`.
    void loadmenu();

private:
    bool m_warned_no_length = false;
};

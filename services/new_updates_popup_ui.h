#pragma once
// The update notice: once per run of the app, downloads the page at `jsonDataURL`,
// reads the released version next to its "Current Version" label and shows the
// popup when that differs from the app's own version. Works apart from the remote
// configuration's own version check; both may show their popup.
//
// A check counts as made once a request has completed, whatever its outcome; a
// component destroyed while its request is pending stops it, and the next one to
// appear checks again. A shown popup outlives the scene it was shown in (the splash
// moves on after two seconds) until one of its buttons is pressed.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "services/upgrade_system.h"

#include <optional>
#include <string>
#include <string_view>

namespace engine {
class GameObject;
class Button;
} // namespace engine

namespace UpgradeSystem {

class NewUpdatesPopupUI : public engine::Behaviour {
public:
    static bool isAlreadyCheckedForUpdates;

    std::string jsonDataURL;      // the page carrying the released version; empty: the build's update page
    GameData latestGameData;      // its Url is opened by the update button; empty: the build's store page
    engine::Ref<engine::GameObject> uiCanvas; // popup root, inactive while hidden
    engine::Ref<engine::Button> uiNotNowButton;
    engine::Ref<engine::Button> uiUpdateButton;

    static constexpr double request_timeout_seconds = 60.0;

    void on_first_frame() override;
    void on_destroy() override;

    engine::Routine CheckForUpdates();
    void ShowPopup();
    void HidePopup();

    // The released version read from a page: the label "Current Version", the 99
    // characters from its start, the fifth piece between '>' characters, cut
    // before its first '<'. Null when the page does not have that shape (no label,
    // fewer than 99 characters from it, fewer than five pieces, no '<').
    static std::optional<std::string> released_version(std::string_view page);
};

} // namespace UpgradeSystem

/*
 * Looks up the released version on a web page and offers an update when it differs from the
 * running one. on_first_frame starts CheckForUpdates, which downloads the page, has
 * released_version cut the version out of its markup and calls ShowPopup on a mismatch; either
 * button then leads to HidePopup. The static isAlreadyCheckedForUpdates is shared by all instances
 * and keeps later ones from asking again once a request has ended.
 */
#include "services/new_updates_popup_ui.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/ui/button.h"
#include "engine/web/address.h"
#include "engine/web/web_client.h"
#include "state/game_log.h"

namespace UpgradeSystem {

bool NewUpdatesPopupUI::isAlreadyCheckedForUpdates = false;

} // namespace UpgradeSystem

ENGINE_REGISTER(UpgradeSystem::NewUpdatesPopupUI, "UpgradeSystem.NewUpdatesPopupUI")
{
    using UpgradeSystem::NewUpdatesPopupUI;
    r.field("jsonDataURL", &NewUpdatesPopupUI::jsonDataURL);
    r.field("latestGameData", &NewUpdatesPopupUI::latestGameData);
    r.field("uiCanvas", &NewUpdatesPopupUI::uiCanvas);
    r.field("uiNotNowButton", &NewUpdatesPopupUI::uiNotNowButton);
    r.field("uiUpdateButton", &NewUpdatesPopupUI::uiUpdateButton);
    r.static_field("isAlreadyCheckedForUpdates", UpgradeSystem::NewUpdatesPopupUI::isAlreadyCheckedForUpdates);
}

namespace UpgradeSystem {

// Finds the version by position, not by tag name: it is the text between the fourth '>' after the
// label and the next '<'. If the label is followed by four tags, then 1.4 and a closing tag, the
// result is 1.4. A change in the page's nesting therefore gives nothing or some other text.
std::optional<std::string> NewUpdatesPopupUI::released_version(std::string_view page)
{
    constexpr std::string_view label = "Current Version";
    constexpr size_t window = 99;
    size_t at = page.find(label);
    // The window counts from the start of the label: a label at 950 in a page of 1000 characters
    // leaves 50, fewer than 99, and is refused. npos is tested first, so the subtraction cannot
    // wrap.
    if (at == std::string_view::npos || page.size() - at < window)
        return std::nullopt;
    std::string_view text = page.substr(at, window);
    // Skip four '>' to reach the fifth piece.
    size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        size_t gt = text.find('>', start);
        if (gt == std::string_view::npos)
            return std::nullopt;
        start = gt + 1;
    }
    std::string_view piece = text.substr(start);
    piece = piece.substr(0, piece.find('>'));
    size_t lt = piece.find('<');
    if (lt == std::string_view::npos)
        return std::nullopt;
    // Two adjacent tags give an empty string here, not nullopt; CheckForUpdates tests for that
    // separately.
    return std::string(piece.substr(0, lt));
}

void NewUpdatesPopupUI::on_first_frame()
{
    if (isAlreadyCheckedForUpdates)
        return;
    stop_all_routines();
    start_routine(CheckForUpdates());
}

void NewUpdatesPopupUI::on_destroy() { stop_all_routines(); }

engine::Routine NewUpdatesPopupUI::CheckForUpdates()
{
    // An unset address falls back to the build's update page.
    std::string address = jsonDataURL.empty() ? engine::build_settings().update_page_url : jsonDataURL;
    const std::string shown = engine::redact_address(address);
    engine::WebRequest request = engine::WebRequest::get(std::move(address));
    request.timeout_seconds = request_timeout_seconds;
    // The operation owns the request and its body: both go when the routine ends.
    engine::WebOperation operation = engine::Web::send(std::move(request));
    co_await operation;
    // Set before the result is examined, so a failed download also counts as checked. A routine
    // stopped during the wait leaves the flag as it was, and a later instance can try again.
    isAlreadyCheckedForUpdates = true;
    const engine::WebResponse& response = operation.response();
    if (!response.succeeded()) {
        // An optional service: one line, and the game goes on without a popup.
        GameLog::warning(*this, "update check: " + response.error + " (" + shown + "); no update notice this run");
        co_return;
    }
    std::optional<std::string> released = released_version(response.body);
    if (!released) {
        GameLog::info(*this, "update check: the page shows no released version");
        co_return;
    }
    std::string own(engine::Application::version());
    engine::Log::info(*released + "==" + own);
    // A difference in either direction counts: 1.4 released against 1.3 running shows the popup,
    // and so does 1.3 against 1.4.
    if (!released->empty() && *released != own)
        ShowPopup();
}

void NewUpdatesPopupUI::ShowPopup()
{
    // The handlers keep a Ref and look it up on each click, so they do not rely on this component
    // still being there.
    engine::Ref<NewUpdatesPopupUI> self = *this;
    if (engine::Button* not_now = uiNotNowButton.get())
        not_now->on_click().add_listener([self] {
            if (NewUpdatesPopupUI* popup = self.get())
                popup->HidePopup();
        });
    if (engine::Button* update = uiUpdateButton.get())
        update->on_click().add_listener([self] {
            if (NewUpdatesPopupUI* popup = self.get()) {
                // An unset address falls back to the build's store page.
                const std::string& url = popup->latestGameData.Url;
                engine::Application::open_url(url.empty() ? engine::build_settings().store_page_url : url);
                popup->HidePopup();
            }
        });
    if (engine::GameObject* canvas = uiCanvas.get()) {
        // The start-up scene may be left before the player answers: the popup and
        // this component (its buttons' handlers) stay until then.
        canvas->keep_on_scene_load();
        engine::keep_on_scene_load(game_object());
        canvas->set_active(true);
    } else {
        GameLog::not_set(*this, "uiCanvas", "the update popup cannot show");
    }
}

void NewUpdatesPopupUI::HidePopup()
{
    if (engine::GameObject* canvas = uiCanvas.get())
        canvas->set_active(false);
    // Removes what ShowPopup added, so that showing the popup again does not make one click act
    // twice.
    if (engine::Button* not_now = uiNotNowButton.get())
        not_now->on_click().remove_all_listeners();
    if (engine::Button* update = uiUpdateButton.get())
        update->on_click().remove_all_listeners();
}

} // namespace UpgradeSystem

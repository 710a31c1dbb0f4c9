#pragma once
// Remote configuration. `ApiCaller` lives in the start-up scene: the scene's content
// calls `GameConfigInit` (restore the cached record) and `GenerateRequest` (fetch a
// fresh one). After every fetch, answered or not, the configured version is compared
// with the app's own: equal or empty starts the advertising controller (`Initads`),
// otherwise the update popup shows and the controller starts when it is dismissed.
// Adverts start exactly once per fetch.
//
// The request is a GET of <config_base_url>Read_Config.php?uname=...&pword=... with
// the build settings' user name and password, both percent-encoded. The address is
// never logged with its password.
//
// What is applied: only a 2xx answer whose records all read cleanly
// (services/config_answer.h); every record of it replaces `jsd` and is cached in
// turn. A failed fetch, another status or an unusable body is one warning naming
// the address, and the record in use stays as it was (restored, or the scene's).
//
// The advertising switches: once the record has come from the service or from the
// cache, its four flags are set on the controller just before it starts, so a
// failed fetch starts adverts as the last answer said. With neither (a first start
// offline) the controller keeps the switches the scene gave it.
//
// Lifetime: the splash leaves the start-up scene after two seconds, whatever the
// fetch is doing. A fetch in progress therefore keeps this caller, its popup and the
// advertising controller over scene loads, so a slow answer (up to the web client's
// time-out) is still applied and decided on in the next scene; they stay for the
// run. A caller destroyed while its fetch is pending still starts the adverts from
// the record it holds, with a warning.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "services/game_config.h"

#include <string>
#include <string_view>

namespace engine {
class GameObject;
class Button;
} // namespace engine

class ApiCaller : public engine::Behaviour {
public:
    // The latest ApiCaller created.
    static engine::Ref<ApiCaller> This;

    // The configuration record in use; the scene may preset it.
    GameConfig jsd;
    engine::Ref<engine::GameObject> uiCanvas; // update popup root, inactive while hidden
    engine::Ref<engine::Button> uiNotNowButton;
    engine::Ref<engine::Button> uiUpdateButton;

    // Where `jsd`'s advertising flags come from.
    enum class RecordSource {
        Scene,   // the scene's preset: nothing restored or applied yet
        Cache,   // restored from the preference store
        Service, // applied from an answer of the service
    };

    void on_create() override;
    void on_destroy() override;

    void GameConfigInit();
    void GenerateRequest();
    engine::Routine ProcessRequest(std::string uri);
    void ShowPopup();
    void HidePopup();

    // The configuration endpoint's address from the build settings.
    static std::string request_address();
    // Reads a 2xx answer's body and applies its records (replace `jsd`, store it)
    // when all of them read cleanly. Returns how many were applied; 0 leaves
    // everything unchanged and logs why, naming `shown_address` (redacted).
    int apply_response(std::string_view body, std::string_view shown_address = {});

    RecordSource record_source() const { return m_source; }

private:
    void decide_version();
    void start_adverts();
    void keep_for_the_fetch();

    RecordSource m_source = RecordSource::Scene;
    bool m_fetch_pending = false;  // a fetch is sent and not yet decided on
    std::string m_fetch_address;   // the pending fetch's address, password redacted
};

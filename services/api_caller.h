#pragma once
// The remote configuration, in the start-up scene: restores the cached record,
// fetches a fresh one (the password never reaches the log), then starts the adverts
// or shows the update popup. It outlives the splash while a fetch is pending.
// Details: docs/game.md ("Component notes").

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

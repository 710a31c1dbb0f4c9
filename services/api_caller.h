#pragma once
// Remote configuration. `ApiCaller` lives in the start-up scene: the scene's content
// calls `GameConfigInit` (restore the cached record) and `GenerateRequest` (fetch a
// fresh one). After every completed fetch the configured version is compared with
// the app's own: equal or empty starts the advertising controller (`Initads`),
// otherwise the update popup shows and the controller starts when it is dismissed.
// Adverts start exactly once per fetch. A shown popup, the caller and the
// advertising controller outlive the start-up scene until the popup is answered.
//
// The request is a GET of <config_base_url>Read_Config.php?uname=...&pword=... with
// the build settings' user name and password, both percent-encoded. The address is
// never logged with its password.

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "services/game_config.h"

#include <string>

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

    void on_create() override;

    void GameConfigInit();
    void GenerateRequest();
    engine::Routine ProcessRequest(std::string uri);
    void ShowPopup();
    void HidePopup();

    // The configuration endpoint's address from the build settings.
    static std::string request_address();
    // Parses a service answer and applies every record in it (replace `jsd`, store
    // it). The records are the elements (or, for an object, the field values) of
    // the answer's first member; entries that are not objects are skipped. Returns
    // how many records were applied; 0 leaves everything unchanged.
    int apply_response(const std::string& body);

private:
    void decide_version();
    static void start_adverts();
};

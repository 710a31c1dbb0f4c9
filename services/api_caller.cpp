#include "services/api_caller.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/core/statics.h"
#include "engine/json/json.h"
#include "engine/platform/platform.h"
#include "engine/ui/button.h"
#include "engine/web/address.h"
#include "engine/web/web_client.h"
#include "services/adds_mobile_control.h"

engine::Ref<ApiCaller> ApiCaller::This;
ENGINE_STATICS(ApiCaller::This);

ENGINE_REGISTER(ApiCaller, "ApiCaller")
{
    r.field("jsd", &ApiCaller::jsd);
    r.field("uiCanvas", &ApiCaller::uiCanvas);
    r.field("uiNotNowButton", &ApiCaller::uiNotNowButton);
    r.field("uiUpdateButton", &ApiCaller::uiUpdateButton);
    r.method("GameConfigInit", &ApiCaller::GameConfigInit);
    r.method("GenerateRequest", &ApiCaller::GenerateRequest);
    r.method("ProcessRequest", &ApiCaller::ProcessRequest);
    r.method("ShowPopup", &ApiCaller::ShowPopup);
    r.method("HidePopup", &ApiCaller::HidePopup);
}

void ApiCaller::on_create() { This = *this; }

void ApiCaller::GameConfigInit() { jsd.restore(); }

std::string ApiCaller::request_address()
{
    const engine::BuildSettings& settings = engine::build_settings();
    return settings.config_base_url + "Read_Config.php?uname=" + engine::url_encode(settings.config_user)
        + "&pword=" + engine::url_encode(settings.config_password);
}

void ApiCaller::GenerateRequest() { start_routine(ProcessRequest(request_address())); }

int ApiCaller::apply_response(const std::string& body)
{
    auto doc = engine::json::parse(body);
    if (!doc) {
        engine::Log::info("configuration: the answer is not JSON: " + doc.error);
        return 0;
    }
    const engine::json::Value* list = engine::json::first_member(*doc.value);
    if (!list || !(list->is_array() || list->is_object()) || list->empty()) {
        engine::Log::info("configuration: the answer holds no list of records");
        return 0;
    }
    int applied = 0;
    for (const engine::json::Value* item : engine::json::members(*list)) {
        // Each element goes through its JSON text, mapped by field name. An element
        // that is not a record is skipped, so it cannot wipe the cached record.
        std::string error;
        auto record = GameConfig::schema().from_text(engine::json::to_text(*item), &error);
        if (!record) {
            engine::Log::info("configuration: skipped an entry that is not a record: " + error);
            continue;
        }
        jsd = std::move(*record);
        jsd.store();
        ++applied;
    }
    return applied;
}

engine::Routine ApiCaller::ProcessRequest(std::string uri)
{
    // The operation owns the request: it is released when the routine ends, however
    // it ends.
    engine::WebOperation request = engine::Web::get(std::move(uri));
    co_await request;
    const engine::WebResponse& response = request.response();
    if (response.network_error())
        engine::Log::info(response.error);
    else
        apply_response(response.body); // an error status's body is read the same way
    decide_version();
}

void ApiCaller::decide_version()
{
    if (jsd.CurrentVersion.empty() || jsd.CurrentVersion == engine::Application::version())
        start_adverts();
    else
        ShowPopup();
}

void ApiCaller::start_adverts()
{
    AddsMobileControl* controller = AddsMobileControl::instance.get();
    if (!controller) {
        engine::Log::info("configuration: no advertising controller to start");
        return;
    }
    if (controller->game_object().send_message("Initads") == 0)
        engine::Log::warning("configuration: the advertising controller has no Initads");
}

void ApiCaller::ShowPopup()
{
    engine::Ref<ApiCaller> self = *this;
    if (engine::Button* not_now = uiNotNowButton.get())
        not_now->on_click().add_listener([self] {
            if (ApiCaller* caller = self.get())
                caller->HidePopup();
        });
    if (engine::Button* update = uiUpdateButton.get())
        update->on_click().add_listener([self] {
            engine::Application::open_url(engine::build_settings().store_page_url);
            if (ApiCaller* caller = self.get())
                caller->HidePopup();
        });
    if (engine::GameObject* canvas = uiCanvas.get()) {
        // The splash moves on to the main menu two seconds after it starts, whatever
        // the player is doing: the popup, this caller (its buttons' handlers) and the
        // advertising controller it starts on dismissal outlive that load, so the
        // popup stays up until it is answered and the adverts still start.
        canvas->keep_on_scene_load();
        engine::keep_on_scene_load(game_object());
        if (AddsMobileControl* controller = AddsMobileControl::instance.get())
            engine::keep_on_scene_load(controller->game_object());
        canvas->set_active(true);
    } else {
        engine::Log::error("ApiCaller: uiCanvas is not set; the update popup cannot show");
    }
}

void ApiCaller::HidePopup()
{
    if (engine::GameObject* canvas = uiCanvas.get())
        canvas->set_active(false);
    start_adverts();
    if (engine::Button* not_now = uiNotNowButton.get())
        not_now->on_click().remove_all_listeners();
    if (engine::Button* update = uiUpdateButton.get())
        update->on_click().remove_all_listeners();
}

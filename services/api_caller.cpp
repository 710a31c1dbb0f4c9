/*
 * Drives the start-up choice between starting the adverts and asking the player to update.
 * GameConfigInit loads the cached record into jsd, and GenerateRequest then starts ProcessRequest,
 * which may replace jsd through apply_response. Whether or not the fetch worked, decide_version
 * compares jsd.CurrentVersion with the running version and calls start_adverts or ShowPopup; the
 * popup's buttons reach start_adverts through HidePopup. m_source records where jsd's flags came
 * from and decides whether they override the controller's own. m_fetch_pending tells on_destroy
 * that this choice is still owed.
 */
#include "services/api_caller.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/platform/platform.h"
#include "engine/ui/button.h"
#include "engine/web/address.h"
#include "engine/web/web_client.h"
#include "services/adds_mobile_control.h"
#include "services/config_answer.h"
#include "state/game_log.h"

engine::Ref<ApiCaller> ApiCaller::This;
ENGINE_REGISTER(ApiCaller, "ApiCaller")
{
    r.field("jsd", &ApiCaller::jsd);
    r.field("uiCanvas", &ApiCaller::uiCanvas);
    r.field("uiNotNowButton", &ApiCaller::uiNotNowButton);
    r.field("uiUpdateButton", &ApiCaller::uiUpdateButton);
    r.method("GameConfigInit", &ApiCaller::GameConfigInit);
    r.method("GenerateRequest", &ApiCaller::GenerateRequest);
    r.static_field("This", ApiCaller::This);
}

void ApiCaller::on_create() { This = *this; }

void ApiCaller::on_destroy()
{
    if (!m_fetch_pending)
        return;
    // The request goes with this caller; the adverts must not go with it.
    m_fetch_pending = false;
    GameLog::warning(*this, "configuration: the fetch was cancelled before an answer came (" + m_fetch_address
                         + "); adverts start from the record in use");
    start_adverts();
}

void ApiCaller::GameConfigInit()
{
    // restore() reports on flags alone. With none stored, m_source stays as it was, although the
    // texts in jsd have still been overwritten from the store.
    if (jsd.restore())
        m_source = RecordSource::Cache;
}

std::string ApiCaller::request_address()
{
    const engine::BuildSettings& settings = engine::build_settings();
    // Both values are encoded so that a character such as & stays inside its parameter: a user a&b
    // is sent as uname=a%26b. The result carries the password, so log it only through
    // redact_address.
    return settings.config_base_url + "Read_Config.php?uname=" + engine::url_encode(settings.config_user)
        + "&pword=" + engine::url_encode(settings.config_password);
}

void ApiCaller::GenerateRequest() { start_routine(ProcessRequest(request_address())); }

namespace {

const char* what_stays(ApiCaller::RecordSource source)
{
    switch (source) {
    case ApiCaller::RecordSource::Scene: return "the scene's record stays in use";
    case ApiCaller::RecordSource::Cache: return "the cached record stays in use";
    case ApiCaller::RecordSource::Service: return "the last answer's record stays in use";
    }
    return "the record in use stays";
}

} // namespace

int ApiCaller::apply_response(std::string_view body, std::string_view shown_address)
{
    ConfigAnswer answer = parse_config_answer(body);
    if (!answer) {
        std::string where = shown_address.empty() ? std::string() : " (" + std::string(shown_address) + ")";
        GameLog::warning(*this, "configuration: " + answer.error + where + "; " + what_stays(m_source));
        return 0;
    }
    // Records are applied in order and the last one wins: with versions 1.1 and 1.2 in one answer,
    // both are stored in turn, jsd ends as 1.2 and the result is 2. A parsed answer holds at least
    // one record, so m_source cannot become Service without one.
    for (GameConfig& record : answer.records) {
        jsd = std::move(record);
        jsd.store();
    }
    m_source = RecordSource::Service;
    return static_cast<int>(answer.records.size());
}

void ApiCaller::keep_for_the_fetch()
{
    // The splash leaves this scene after two seconds: an answer that comes later is
    // still applied, and the popup it may call for still shows, in the next scene.
    engine::keep_on_scene_load(game_object());
    if (engine::GameObject* canvas = uiCanvas.get())
        canvas->keep_on_scene_load();
    if (AddsMobileControl* controller = AddsMobileControl::instance.get())
        engine::keep_on_scene_load(controller->game_object());
}

engine::Routine ApiCaller::ProcessRequest(std::string uri)
{
    m_fetch_pending = true;
    // Redacted while uri still holds its text, because the request below moves it away.
    m_fetch_address = engine::redact_address(uri);
    keep_for_the_fetch();
    // The operation owns the request: it is released when the routine ends, however
    // it ends.
    engine::WebOperation request = engine::Web::get(std::move(uri));
    // The routine is suspended here, possibly across a scene change, which is why
    // keep_for_the_fetch runs first.
    co_await request;
    const engine::WebResponse& response = request.response();
    if (response.network_error())
        GameLog::warning(*this, "configuration: the fetch failed: " + response.error + " (" + m_fetch_address + "); "
                             + what_stays(m_source));
    else if (!response.succeeded())
        GameLog::warning(*this, "configuration: the service answered " + response.error + " (" + m_fetch_address
                             + "); nothing is applied, " + what_stays(m_source));
    else
        apply_response(response.body, m_fetch_address);
    // Cleared before the decision so that destroying this caller later does not start the adverts
    // a second time.
    m_fetch_pending = false;
    decide_version();
}

void ApiCaller::decide_version()
{
    // Tests for equality, not order: a running 1.3 against a configured 1.2 also brings up the
    // popup. After a failed fetch this judges by whatever version jsd already held.
    if (jsd.CurrentVersion.empty() || jsd.CurrentVersion == engine::Application::version())
        start_adverts();
    else
        ShowPopup();
}

void ApiCaller::start_adverts()
{
    AddsMobileControl* controller = AddsMobileControl::instance.get();
    if (!controller) {
        GameLog::info(*this, "configuration: no advertising controller to start");
        return;
    }
    // Scene means that neither cache nor service supplied flags, so the controller's own settings
    // stand. Otherwise the switches must be copied before Initads runs, because it acts on them.
    if (m_source != RecordSource::Scene) {
        controller->IsVideoAdsEnabled = jsd.IsVideoAdsEnabled;
        controller->IsDisplayAdsEnabled = jsd.IsDisplayAdsEnabled;
        controller->DisplayAdsTesting = jsd.DisplayAdsTesting;
        controller->VideoAdsTesting = jsd.VideoAdsTesting;
    }
    if (controller->game_object().send_message("Initads") == 0)
        GameLog::warning(*this, "configuration: the advertising controller has no Initads");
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
        GameLog::not_set(*this, "uiCanvas", "the update popup cannot show");
    }
}

void ApiCaller::HidePopup()
{
    if (engine::GameObject* canvas = uiCanvas.get())
        canvas->set_active(false);
    start_adverts();
    // Clears the handlers so that a later ShowPopup does not stack a second pair; anything else
    // listening to these buttons' clicks is removed too.
    if (engine::Button* not_now = uiNotNowButton.get())
        not_now->on_click().remove_all_listeners();
    if (engine::Button* update = uiUpdateButton.get())
        update->on_click().remove_all_listeners();
}

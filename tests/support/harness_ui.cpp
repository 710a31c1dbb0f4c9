// Interface input for the harness. Screen points measure from the bottom left of
// the screen, y up, in pixels (as pointer positions do); the immediate-mode
// interface sees them converted to its top-left frame.
#include "tests/support/harness.h"

#include "engine/ui/ui_service.h"

#include <gtest/gtest.h>

namespace test {

bool Harness::skip_advert()
{
    if (!find("Advert/Card"))
        return true;
    if (!step_until([&] { return find("Advert/Card/Close") != nullptr; })) {
        ADD_FAILURE() << "the advert offers no way out";
        return false;
    }
    if (!click("Advert/Card/Close"))
        return false;
    step();
    return true;
}

bool Harness::click(const std::string& path)
{
    const std::string reason = m_door->click(path);
    if (!reason.empty()) {
        ADD_FAILURE() << "click('" << path << "') blocked: " << reason;
        return false;
    }
    if (auto* ui = m_engine->service<engine::UiService>())
        ui->deliver_presses_now(); // as at the start of the next frame
    return true;
}

bool Harness::click_at(glm::vec2 point)
{
    const std::string reason = m_door->click_at(point);
    if (!reason.empty()) {
        ADD_FAILURE() << "click_at blocked: " << reason;
        return false;
    }
    if (auto* ui = m_engine->service<engine::UiService>())
        ui->deliver_presses_now();
    return true;
}

void Harness::key(engine::Key key) { m_door->tap_key(key); }
void Harness::hold_key(engine::Key key) { m_door->hold_key(key); }
void Harness::release_key(engine::Key key) { m_door->release_key(key); }
void Harness::look(float dx, float dy) { m_door->look({dx, dy}); }
void Harness::fire() { m_door->fire(); }
void Harness::aim(bool on) { m_door->aim(on); }

bool Harness::drag(const std::string& path, glm::vec2 from, glm::vec2 to, int steps)
{
    engine::GameObject* object = m_engine->find(path);
    auto* ui = m_engine->service<engine::UiService>();
    if (!object || !ui)
        return false;
    return ui->drag(*object, from, to, steps);
}

void Harness::press_at(glm::vec2 point)
{
    auto* ui = m_engine->service<engine::UiService>();
    if (!ui) {
        ADD_FAILURE() << "press_at needs the engine's services (Options::services = true)";
        return;
    }
    ui->press_at(point);
}

} // namespace test

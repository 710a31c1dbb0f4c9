// Interface input for the harness. Screen points measure from the bottom left of
// the screen, y up, in pixels (as pointer positions do); the immediate-mode
// interface sees them converted to its top-left frame.
#include "tests/support/harness.h"

#include "engine/ui/button.h"
#include "engine/ui/ui_service.h"

#include <gtest/gtest.h>

namespace test {

bool Harness::click(const std::string& path)
{
    engine::GameObject* object = m_engine->find(path);
    if (!object)
        return false;
    auto* button = object->get_component<engine::Button>();
    return button && button->click();
}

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

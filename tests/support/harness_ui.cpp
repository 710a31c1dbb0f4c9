// Interface input for the harness. Until the widget layer exists these report
// that nothing was there to press.
#include "tests/support/harness.h"

namespace test {

bool Harness::click(const std::string&) { return false; }
bool Harness::drag(const std::string&, glm::vec2, glm::vec2, int) { return false; }
void Harness::press_at(glm::vec2) { }

} // namespace test

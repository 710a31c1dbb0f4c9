/*
 * Registers both probes by name, so scene content can fill UiProbe's style and bind widget events
 * to its methods.
 */
#include "tests/engine/ui/ui_probe.h"

#include "engine/core/reflection.h"

ENGINE_REGISTER(test_ui::UiProbe, "Test.UiProbe")
{
    r.field("style", &test_ui::UiProbe::style);
    r.method("Hit", &test_ui::UiProbe::Hit);
    r.method("Add", &test_ui::UiProbe::Add);
    r.method("Changed", &test_ui::UiProbe::Changed);
}

ENGINE_REGISTER(test_ui::DragProbe, "Test.DragProbe") { }

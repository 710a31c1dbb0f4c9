/*
 * Counts calls to Press and mirrors the total in the log and on the label, while a greeting
 * scheduled at creation later logs how many frames have run.
 */
#include "demo/demo_counter.h"

#include "engine/core/log.h"
#include "engine/core/reflection.h"
#include "engine/ui/text.h"

ENGINE_REGISTER(DemoCounter, "DemoCounter")
{
    r.field("presses", &DemoCounter::presses);
    r.field("greeting_delay", &DemoCounter::greeting_delay);
    r.field("label", &DemoCounter::label);
    r.method("Press", &DemoCounter::Press);
}

void DemoCounter::on_create()
{
    invoke<&DemoCounter::Greet>(greeting_delay);
    show();
}

void DemoCounter::on_frame() { ++m_frames; }

void DemoCounter::Press()
{
    ++presses;
    engine::Log::info("presses : " + std::to_string(presses));
    show();
}

void DemoCounter::Greet() { engine::Log::info("demo running after " + std::to_string(m_frames) + " frames"); }

void DemoCounter::show()
{
    // With no label the press is still counted and logged.
    if (auto* text = label.get())
        text->set_text("Presses: " + std::to_string(presses));
}

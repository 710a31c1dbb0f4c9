/*
 * Shows a short text for a kill that paid a zone bonus, then blanks it from the frame update once
 * a game-time deadline has passed.
 */
#include "mission/kill_bonus_popup.h"

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/ui/text.h"
#include "mission/kill_facts.h"

ENGINE_REGISTER(KillBonusPopup, "KillBonusPopup") { r.field("Seconds", &KillBonusPopup::Seconds); }

std::string KillBonusPopup::text_for(const KillFacts& kill)
{
    if (!kill.vital || kill.bonus <= 0)
        return {};
    // A zone outside these three yields no text, even with a bonus.
    const char* what = kill.zone == "heart" ? "Heart" : kill.zone == "lungs" ? "Lung" : kill.zone == "head" ? "Head" : nullptr;
    if (!what)
        return {};
    return std::string(what) + " shot +" + std::to_string(kill.bonus);
}

void KillBonusPopup::on_create()
{
    // Heard while the HUD is hidden too (kills before Play, a paused canvas).
    KillFeed::listen(*this, [this](const KillFacts& kill) { show(kill); });
}

// The listener captures `this`, so it must not outlive the component.
void KillBonusPopup::on_destroy() { KillFeed::forget(*this); }

void KillBonusPopup::show(const KillFacts& kill)
{
    const std::string text = text_for(kill);
    if (text.empty())
        return;
    if (auto* label = get_component<engine::Text>())
        label->set_text(text);
    // A later kill replaces the deadline: with 2.5 seconds, kills at 10 and 11 clear the text at
    // 13.5.
    m_until = engine::Time::now() + Seconds;
}

void KillBonusPopup::on_frame()
{
    if (m_until < 0.0 || engine::Time::now() < m_until)
        return;
    // A negative deadline means idle, so the label is cleared once and not every frame.
    m_until = -1.0;
    if (auto* label = get_component<engine::Text>())
        label->set_text("");
}

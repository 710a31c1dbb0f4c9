#pragma once
// The HUD's word on a clean kill: on the text of its object, "Heart shot +25",
// "Lung shot +15" or "Head shot +20" for `Seconds` of game time after a kill that
// paid a zone bonus (mission/kill_facts.h); empty otherwise.
//
// Content: {"type": "KillBonusPopup", "Seconds": 2.5} beside a {"type": "Text"}.

#include "engine/core/component.h"

#include <string>

struct KillFacts;

class KillBonusPopup final : public engine::Behaviour {
public:
    float Seconds = 2.5f;

    // "Heart shot +25"; empty when the kill paid no bonus.
    static std::string text_for(const KillFacts& kill);

    void on_create() override;
    void on_destroy() override;
    void on_frame() override;

private:
    void show(const KillFacts& kill);
    double m_until = -1.0;
};

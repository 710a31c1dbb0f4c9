#pragma once
// The trophy screen (the menu template "Trophies", opened over the main menu and
// destroyed by its close button): the kills kept in the trophy book
// (state/trophy_table.h) as totals, the longest shot of all, and one line per
// animal kind with its kills and its best shot (the longest clean kill, else the
// longest kill).
//
// The texts are filled on the first frame; a text field left unset is skipped with
// a content error. With no kill kept yet the kinds text says how to earn one.
//
// Content:
//   {"type": "TrophyScreen", "Totals": "@Trophies/Panel/Totals#Text",
//    "Longest": "@Trophies/Panel/Longest#Text", "Kinds": "@Trophies/Panel/Kinds#Text"}

#include "engine/core/component.h"
#include "engine/core/ref.h"

#include <string>

struct Trophy;
struct TrophySummary;

namespace engine {
class Text;
} // namespace engine

class TrophyScreen final : public engine::Behaviour {
public:
    engine::Ref<engine::Text> Totals;  // "Kills: 7   Clean kills (heart, lungs, head): 3"
    engine::Ref<engine::Text> Longest; // "Longest shot: 212 m, Stag (legs, Hunter .308, desert level 3)"
    engine::Ref<engine::Text> Kinds;   // one line per animal kind, in name order

    void on_first_frame() override;
    // Reads the trophy book again and shows it.
    void Refresh();
    void Close();

    // The screen's lines for a summary, as shown.
    static std::string totals_line(const TrophySummary& summary);
    static std::string longest_line(const TrophySummary& summary);
    static std::string kinds_lines(const TrophySummary& summary);
};

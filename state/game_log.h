#pragma once
// How game code reports what goes wrong: one line that names the component (its
// object path and type, "Canvas/Menu (MainMenus): ..."), then what is missing and,
// where it helps, what the call leaves undone. docs/game.md ("Failures") has the
// rules: which level, when a call gives up, when an exception may reach the guard.

#include "engine/core/object.h"
#include "engine/core/ref.h"

#include <string_view>

namespace GameLog {

// A content mistake: a reference not set, a template, tag or catalogue entry missing.
void error(const engine::Object& who, std::string_view what);
// The outside world let the game down: the network, the advert network, the device.
void warning(const engine::Object& who, std::string_view what);
void info(const engine::Object& who, std::string_view what);

// The same for static operations content calls with no component at hand: `who`
// names the operation ("EnableMenuusingtag").
void error(std::string_view who, std::string_view what);
void warning(std::string_view who, std::string_view what);

// "'<field>' is not set" (and "; <consequence>"), as an error.
void not_set(const engine::Object& who, std::string_view field, std::string_view consequence = {});

// The object `ref` names, or nullptr after reporting `field` as not set. The call
// site then skips what needed it:
//
//     engine::Text* label = GameLog::required(*this, score, "score");
//     if (!label)
//         return;
template <class T>
T* required(const engine::Object& who, const engine::Ref<T>& ref, std::string_view field,
            std::string_view consequence = {})
{
    T* object = ref.get();
    if (!object)
        not_set(who, field, consequence);
    return object;
}

} // namespace GameLog

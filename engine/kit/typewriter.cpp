/*
 * Reveals a stored string in a label at a steady rate. Starting resets the clock and the count;
 * each frame then turns the elapsed time into a number of code points, and the label gets the
 * matching prefix when that number changes. Set the text before starting, since an empty one
 * finishes at once.
 */
#include "engine/kit/typewriter.h"

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/ui/text.h"

#include <cmath>

namespace engine {

ENGINE_REGISTER(Typewriter, "Typewriter")
{
    r.field("characters_per_second", &Typewriter::characters_per_second);
    r.field("start_on_first_frame", &Typewriter::start_on_first_frame);
    r.field("target", &Typewriter::target);
    r.field("finished", &Typewriter::finished);
    r.method("set_text", &Typewriter::set_text);
    r.method("start", &Typewriter::start);
    r.method("finish", &Typewriter::finish);
}

namespace {
// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx): "é" is two bytes but counts
// once.
size_t code_points(const std::string& s)
{
    size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80)
            ++n;
    return n;
}

// Byte length of the first `count` code points of `s`.
size_t prefix_bytes(const std::string& s, size_t count)
{
    size_t seen = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) {
            // Stops at the lead byte after the prefix, so no character is cut: "éa" with a count
            // of 1 gives 2.
            if (seen == count)
                return i;
            ++seen;
        }
    }
    return s.size();
}
} // namespace

Text* Typewriter::label() const
{
    if (Text* t = target.get())
        return t;
    return get_component<Text>();
}

void Typewriter::set_text(std::string text)
{
    m_text = std::move(text);
    m_total = code_points(m_text);
    if (m_shown > m_total)
        m_shown = m_total;
}

std::string Typewriter::shown_text() const { return m_text.substr(0, prefix_bytes(m_text, m_shown)); }

void Typewriter::show()
{
    if (Text* t = label())
        t->set_text(shown_text());
}

void Typewriter::start()
{
    m_shown = 0;
    m_elapsed = 0.0;
    m_typing = true;
    show();
    if (m_total == 0) {
        m_typing = false;
        finished.invoke();
    }
}

void Typewriter::finish()
{
    // Only a run that is cut short raises the event; a second call just redraws.
    const bool was_typing = m_typing;
    m_shown = m_total;
    m_typing = false;
    show();
    if (was_typing)
        finished.invoke();
}

void Typewriter::on_first_frame()
{
    if (start_on_first_frame && !m_typing)
        start();
}

void Typewriter::on_frame()
{
    if (!m_typing)
        return;
    m_elapsed += Engine::current().time().unscaled_delta();
    const double cps = characters_per_second > 0.0f ? characters_per_second : 0.0;
    // Counted from the whole elapsed time, so fractions carry over: at 30 per second, 0.05 s gives
    // 1 and 0.1 s gives 3. The small term keeps a product just under a whole number from losing a
    // letter.
    const size_t due = std::min(m_total, static_cast<size_t>(std::floor(m_elapsed * cps + 1e-9)));
    if (due != m_shown) {
        m_shown = due;
        show();
    }
    if (m_shown >= m_total) {
        // Cleared before the event, so a handler that calls `start` keeps its new run.
        m_typing = false;
        finished.invoke();
    }
}

} // namespace engine

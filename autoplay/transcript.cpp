/*
 * Stores each line, then writes and flushes it at once if a stream is set.
 */
#include "autoplay/transcript.h"

namespace autoplay {

void Transcript::line(const std::string& text)
{
    m_lines.push_back(text);
    if (m_out) {
        std::fputs(text.c_str(), m_out);
        std::fputc('\n', m_out);
        std::fflush(m_out);
    }
}

} // namespace autoplay

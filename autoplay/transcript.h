#pragma once
// What the bot did, one line per step, printed as it happens. A line holds only what
// the run itself decides (step number, frame number, names, texts, counts), never a
// time of day, an address or anything a thread's timing decides, so the same seed
// prints the same transcript byte for byte.

#include <cstdio>
#include <string>
#include <vector>

namespace autoplay {

class Transcript {
public:
    // `out` may be null: the lines are only kept.
    explicit Transcript(std::FILE* out) : m_out(out) { }

    void line(const std::string& text);
    const std::vector<std::string>& lines() const { return m_lines; }

private:
    std::FILE* m_out;
    std::vector<std::string> m_lines;
};

} // namespace autoplay

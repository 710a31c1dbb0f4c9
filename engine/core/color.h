#pragma once
// Colours: linear RGBA with components in [0, 1]; alpha 1 is opaque.

namespace engine {

struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
    friend bool operator==(const Color&, const Color&) = default;
};

} // namespace engine

#pragma once
// A picture for the interface, loaded from a PNG under the resource folder's
// "Sprites/" and shared by every image that names it (see docs/content.md). An
// `Image` names a sprite ("pause"); it is the data asset `Sprite::path_for(name)`
// ("Sprites/pause", the file resources/Sprites/pause.png). `Sprite::find` resolves a
// name through the content library, which decodes the file once and keeps the
// pixels until the engine shuts down.
//
// Headless runs never look sprites up: the names stay plain strings there, and only
// the desktop front end and `hunt content check` read the files.

#include "engine/core/asset.h"
#include "engine/media/image_file.h"

#include <string>
#include <string_view>

namespace engine {

class Sprite final : public Asset {
public:
    static constexpr std::string_view folder = "Sprites/";

    int width() const { return m_image.width; }
    int height() const { return m_image.height; }
    // RGBA, straight alpha, rows from the top; width * height * 4 bytes.
    const std::vector<uint8_t>& pixels() const { return m_image.rgba; }
    // Border kept at its size when drawn stretched (nine-slice); 0 stretches it all.
    int slice() const { return m_image.slice; }

    void set_image(ImageFile image) { m_image = std::move(image); }

    // "pause" -> "Sprites/pause", the resource path of a sprite name.
    static std::string path_for(std::string_view name) { return std::string(folder) + std::string(name); }
    // The running engine's sprite of that name; null (after the content library has
    // reported why) when there is no such PNG or it cannot be read.
    static Sprite* find(std::string_view name);

private:
    ImageFile m_image;
};

} // namespace engine

#include "engine/media/mesh.h"

namespace engine {

std::string Mesh::load_file(const std::filesystem::path& file, const std::filesystem::path&)
{
    vertices.clear();
    indices.clear();
    parts.clear();
    materials.clear();
    nodes.clear();
    skins.clear();
    clips.clear();
    bounds = {};
    return "model files cannot be read yet (" + file.filename().string() + ")";
}

} // namespace engine

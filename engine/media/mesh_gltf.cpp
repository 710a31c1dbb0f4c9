// Reading glTF 2.0 files into a Mesh through assimp.
//
// [SECTION] Guarded file access: the importer opens files only inside the resource folder
// [SECTION] Materials and textures
// [SECTION] Nodes, parts and skins
// [SECTION] Clips
// [SECTION] Mesh::load_file

#include "engine/media/mesh.h"

#include <assimp/DefaultIOSystem.h>
#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>

namespace engine {

namespace {

// Larger files are refused before the importer sees them: stand-in and real art
// alike stays well below this.
constexpr uintmax_t max_model_bytes = 256u * 1024u * 1024u;
// Index space of one mesh (32-bit indices).
constexpr size_t max_vertices = size_t(std::numeric_limits<uint32_t>::max());
// A vertex names its joints with 16 bits.
constexpr size_t max_joints = size_t(std::numeric_limits<uint16_t>::max());

// ---------------------------------------------------------------------------
// [SECTION] Guarded file access

bool inside(const std::filesystem::path& file, const std::filesystem::path& root)
{
    std::error_code ec;
    const auto f = std::filesystem::weakly_canonical(std::filesystem::absolute(file, ec), ec);
    if (ec)
        return false;
    const auto r = std::filesystem::weakly_canonical(std::filesystem::absolute(root, ec), ec);
    if (ec)
        return false;
    auto fi = f.begin();
    for (auto ri = r.begin(); ri != r.end(); ++ri, ++fi) {
        if (ri->empty())
            continue; // the trailing separator of "dir/"
        if (fi == f.end() || *fi != *ri)
            return false;
    }
    return true;
}

// Opens files for the importer (the model and the buffers and images a .gltf names)
// only below the resource folder, so a URI like "../../secret" reads nothing.
class GuardedIO final : public Assimp::DefaultIOSystem {
public:
    explicit GuardedIO(std::filesystem::path root) : m_root(std::move(root)) { }

    bool Exists(const char* file) const override { return file && inside(file, m_root) && DefaultIOSystem::Exists(file); }

    Assimp::IOStream* Open(const char* file, const char* mode) override
    {
        if (!file || !mode || std::strchr(mode, 'w') || std::strchr(mode, 'a') || std::strchr(mode, '+'))
            return nullptr;
        if (!inside(file, m_root)) {
            m_refused = file;
            return nullptr;
        }
        return DefaultIOSystem::Open(file, mode);
    }

    // The last path refused for lying outside the resource folder; empty for none.
    const std::string& refused() const { return m_refused; }

private:
    std::filesystem::path m_root;
    std::string m_refused;
};

// The file's first bytes name what it is: a .glb starts with "glTF", a .gltf is a
// JSON object. Anything else is refused here rather than handed to whichever of
// assimp's readers might claim it.
std::string sniff(const std::filesystem::path& file)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec))
        return "cannot be read";
    const uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec)
        return "cannot be read";
    if (size > max_model_bytes)
        return "the file is " + std::to_string(size) + " bytes; at most " + std::to_string(max_model_bytes) + " are read";
    std::ifstream in(file, std::ios::binary);
    char head[64] = {};
    in.read(head, sizeof head);
    const auto got = static_cast<size_t>(in.gcount());
    if (!in && !in.eof())
        return "cannot be read";
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (ext == ".glb") {
        if (got < 12 || std::memcmp(head, "glTF", 4) != 0)
            return "not a glTF binary file (no glTF header)";
        return {};
    }
    if (ext == ".gltf") {
        size_t i = 0;
        if (got >= 3 && std::memcmp(head, "\xEF\xBB\xBF", 3) == 0)
            i = 3;
        while (i < got && std::isspace(static_cast<unsigned char>(head[i])))
            ++i;
        if (i >= got || head[i] != '{')
            return "not a glTF file (expected a JSON object)";
        return {};
    }
    return "not a glTF file (.glb or .gltf)";
}

glm::vec3 to_glm(const aiVector3D& v) { return {v.x, v.y, v.z}; }
glm::quat to_glm(const aiQuaternion& q) { return glm::quat(q.w, q.x, q.y, q.z); }
glm::mat4 to_glm(const aiMatrix4x4& m)
{
    // assimp's matrices are row-major; glm's are column-major.
    return glm::mat4(m.a1, m.b1, m.c1, m.d1, m.a2, m.b2, m.c2, m.d2, m.a3, m.b3, m.c3, m.d3, m.a4, m.b4, m.c4, m.d4);
}

bool finite(glm::vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(glm::quat q) { return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z); }
bool finite(const glm::mat4& m)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r]))
                return false;
    return true;
}

// ---------------------------------------------------------------------------
// [SECTION] Materials and textures

// Reads the base-colour image of a material into `out`; returns why it could not
// (empty on success or when there is none).
std::string read_texture(const aiScene& scene, const aiMaterial& material, const std::filesystem::path& model_dir,
                         const std::filesystem::path& root, MeshMaterial& out)
{
    aiString path;
    if (material.GetTexture(aiTextureType_BASE_COLOR, 0, &path) != AI_SUCCESS && material.GetTexture(aiTextureType_DIFFUSE, 0, &path) != AI_SUCCESS)
        return {};
    const std::string name(path.C_Str(), path.length);
    if (const aiTexture* embedded = scene.GetEmbeddedTexture(name.c_str())) {
        out.texture_source = "embedded";
        if (embedded->mHeight == 0) {
            // Compressed: mWidth bytes of an image file.
            out.texture = decode_png({reinterpret_cast<const uint8_t*>(embedded->pcData), embedded->mWidth});
        } else {
            const unsigned w = embedded->mWidth, h = embedded->mHeight;
            if (w > unsigned(max_image_side) || h > unsigned(max_image_side)) {
                out.texture.error = "the image is too large";
            } else {
                out.texture.width = int(w);
                out.texture.height = int(h);
                out.texture.rgba.resize(size_t(w) * h * 4);
                for (size_t i = 0; i < size_t(w) * h; ++i) {
                    const aiTexel& t = embedded->pcData[i];
                    out.texture.rgba[i * 4 + 0] = t.r;
                    out.texture.rgba[i * 4 + 1] = t.g;
                    out.texture.rgba[i * 4 + 2] = t.b;
                    out.texture.rgba[i * 4 + 3] = t.a;
                }
            }
        }
    } else {
        if (name.empty() || name.find("://") != std::string::npos || name.rfind("data:", 0) == 0) {
            out.texture.error = "not a file in the content folder";
            return "texture '" + name + "' is not a file in the content folder";
        }
        const std::filesystem::path file = (model_dir / std::filesystem::path(name)).lexically_normal();
        out.texture_source = file.lexically_relative(root).generic_string();
        if (!inside(file, root)) {
            out.texture = {};
            out.texture.error = "outside the content folder";
            return "texture '" + name + "' lies outside the content folder and is not read";
        }
        out.texture = read_png_file(file);
    }
    if (!out.texture.ok()) {
        std::string why = "texture '" + name + "': " + out.texture.error;
        out.texture.width = out.texture.height = 0;
        out.texture.rgba.clear();
        return why;
    }
    return {};
}

MeshMaterial read_material(const aiScene& scene, const aiMaterial& material, const std::filesystem::path& model_dir,
                           const std::filesystem::path& root, std::vector<std::string>& warnings)
{
    MeshMaterial m;
    aiString name;
    if (material.Get(AI_MATKEY_NAME, name) == AI_SUCCESS)
        m.name = name.C_Str();
    aiColor4D color;
    if (material.Get(AI_MATKEY_BASE_COLOR, color) == AI_SUCCESS || material.Get(AI_MATKEY_COLOR_DIFFUSE, color) == AI_SUCCESS)
        m.base_color = {color.r, color.g, color.b, color.a};
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(m.base_color[i]))
            m.base_color[i] = 1.0f;
    float value = 0.0f;
    if (material.Get(AI_MATKEY_METALLIC_FACTOR, value) == AI_SUCCESS && std::isfinite(value))
        m.metallic = std::clamp(value, 0.0f, 1.0f);
    if (material.Get(AI_MATKEY_ROUGHNESS_FACTOR, value) == AI_SUCCESS && std::isfinite(value))
        m.roughness = std::clamp(value, 0.0f, 1.0f);
    if (std::string why = read_texture(scene, material, model_dir, root, m); !why.empty())
        warnings.push_back("material '" + m.name + "': " + why);
    return m;
}

// ---------------------------------------------------------------------------
// [SECTION] Nodes, parts and skins

struct Reader {
    Mesh& mesh;
    const aiScene& scene;
    std::map<std::string, int, std::less<>> node_by_name;
    std::string error;

    void add_nodes(const aiNode& node, int parent)
    {
        MeshNode n;
        n.name = node.mName.C_Str();
        n.parent = parent;
        aiVector3D s, t;
        aiQuaternion r;
        node.mTransformation.Decompose(s, r, t);
        n.translation = to_glm(t);
        n.rotation = glm::normalize(to_glm(r));
        n.scale = to_glm(s);
        if (!finite(n.translation) || !finite(n.rotation) || !finite(n.scale)) {
            n.translation = glm::vec3(0.0f);
            n.rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
            n.scale = glm::vec3(1.0f);
        }
        const int index = static_cast<int>(mesh.nodes.size());
        mesh.nodes.push_back(std::move(n));
        node_by_name.emplace(mesh.nodes.back().name, index);
        for (unsigned i = 0; i < node.mNumMeshes; ++i)
            if (node.mMeshes[i] < scene.mNumMeshes)
                add_part(*scene.mMeshes[node.mMeshes[i]], index);
        for (unsigned i = 0; i < node.mNumChildren; ++i)
            if (node.mChildren[i])
                add_nodes(*node.mChildren[i], index);
    }

    // Bones name their joint nodes, and every node exists before parts are linked to
    // skins, so skins are resolved after the walk.
    struct PendingSkin {
        const aiMesh* source;
        size_t part;
        uint32_t first_vertex;
    };
    std::vector<PendingSkin> pending;

    void add_part(const aiMesh& m, int node)
    {
        if (!(m.mPrimitiveTypes & aiPrimitiveType_TRIANGLE) || !m.mVertices || m.mNumVertices == 0)
            return; // points and lines draw nothing
        if (mesh.vertices.size() + m.mNumVertices > max_vertices) {
            error = "too many vertices";
            return;
        }
        const auto first_vertex = static_cast<uint32_t>(mesh.vertices.size());
        for (unsigned i = 0; i < m.mNumVertices; ++i) {
            MeshVertex v;
            v.position = to_glm(m.mVertices[i]);
            if (!finite(v.position))
                v.position = glm::vec3(0.0f);
            if (m.mNormals) {
                const glm::vec3 n = to_glm(m.mNormals[i]);
                const float len = glm::length(n);
                if (finite(n) && len > 1e-12f)
                    v.normal = n / len;
            }
            if (m.mTextureCoords[0]) {
                const glm::vec3 uv = to_glm(m.mTextureCoords[0][i]);
                if (finite(uv))
                    v.uv = {uv.x, uv.y};
            }
            mesh.vertices.push_back(v);
        }
        MeshPart part;
        part.first_index = static_cast<uint32_t>(mesh.indices.size());
        for (unsigned f = 0; f < m.mNumFaces; ++f) {
            const aiFace& face = m.mFaces[f];
            if (face.mNumIndices != 3 || !face.mIndices)
                continue;
            if (face.mIndices[0] >= m.mNumVertices || face.mIndices[1] >= m.mNumVertices || face.mIndices[2] >= m.mNumVertices)
                continue;
            for (int k = 0; k < 3; ++k)
                mesh.indices.push_back(first_vertex + face.mIndices[k]);
        }
        part.index_count = static_cast<uint32_t>(mesh.indices.size()) - part.first_index;
        part.material = m.mMaterialIndex < mesh.materials.size() ? static_cast<int>(m.mMaterialIndex) : -1;
        part.node = node;
        if (part.index_count == 0)
            return;
        mesh.parts.push_back(part);
        if (m.mNumBones > 0 && m.mBones)
            pending.push_back({&m, mesh.parts.size() - 1, first_vertex});
    }

    void add_skin(const PendingSkin& p)
    {
        const aiMesh& m = *p.source;
        MeshSkin skin;
        // The four strongest influences per vertex, renormalised below.
        for (unsigned b = 0; b < m.mNumBones && skin.joints.size() < max_joints; ++b) {
            const aiBone* bone = m.mBones[b];
            if (!bone)
                continue;
            auto it = node_by_name.find(std::string_view(bone->mName.C_Str()));
            if (it == node_by_name.end())
                continue; // a joint that is no node cannot move anything
            glm::mat4 inverse_bind = to_glm(bone->mOffsetMatrix);
            if (!finite(inverse_bind))
                inverse_bind = glm::mat4(1.0f);
            const auto joint = static_cast<uint16_t>(skin.joints.size());
            skin.joints.push_back(it->second);
            skin.inverse_bind.push_back(inverse_bind);
            for (unsigned w = 0; w < bone->mNumWeights && bone->mWeights; ++w) {
                const aiVertexWeight& vw = bone->mWeights[w];
                if (vw.mVertexId >= m.mNumVertices || !(vw.mWeight > 0.0f) || !std::isfinite(vw.mWeight))
                    continue;
                MeshVertex& v = mesh.vertices[p.first_vertex + vw.mVertexId];
                int slot = 0;
                for (int k = 1; k < 4; ++k)
                    if (v.weights[k] < v.weights[slot])
                        slot = k;
                if (vw.mWeight > v.weights[slot]) {
                    v.weights[slot] = vw.mWeight;
                    v.joints[slot] = joint;
                }
            }
        }
        if (skin.joints.empty())
            return; // no joint resolved: the part stays rigid
        for (uint32_t i = 0; i < m.mNumVertices; ++i) {
            MeshVertex& v = mesh.vertices[p.first_vertex + i];
            const float sum = v.weights.x + v.weights.y + v.weights.z + v.weights.w;
            if (sum > 0.0f) {
                v.weights /= sum;
            } else {
                // An unweighted vertex follows the first joint rather than collapsing.
                v.weights = {1.0f, 0.0f, 0.0f, 0.0f};
                v.joints = glm::u16vec4(0);
            }
        }
        mesh.parts[p.part].skin = static_cast<int>(mesh.skins.size());
        mesh.skins.push_back(std::move(skin));
    }

    // -----------------------------------------------------------------------
    // [SECTION] Clips

    template <class Key, class Value, class Convert>
    static void keys(const Key* in, unsigned count, double ticks_per_second, std::vector<float>& times, std::vector<Value>& values, Convert convert)
    {
        for (unsigned i = 0; in && i < count; ++i) {
            const float t = static_cast<float>(in[i].mTime / ticks_per_second);
            const Value v = convert(in[i].mValue);
            if (!std::isfinite(t) || !finite(v))
                continue;
            // Times must rise; a key at or before the one kept last is dropped.
            if (!times.empty() && !(t > times.back()))
                continue;
            times.push_back(t);
            values.push_back(v);
        }
    }

    void add_clips()
    {
        for (unsigned a = 0; a < scene.mNumAnimations; ++a) {
            const aiAnimation* anim = scene.mAnimations[a];
            if (!anim)
                continue;
            MeshClip clip;
            clip.name = anim->mName.C_Str();
            const double tps = anim->mTicksPerSecond > 0.0 && std::isfinite(anim->mTicksPerSecond) ? anim->mTicksPerSecond : 25.0;
            for (unsigned c = 0; c < anim->mNumChannels; ++c) {
                const aiNodeAnim* na = anim->mChannels[c];
                if (!na)
                    continue;
                auto it = node_by_name.find(std::string_view(na->mNodeName.C_Str()));
                if (it == node_by_name.end())
                    continue;
                MeshChannel ch;
                ch.node = it->second;
                keys(na->mPositionKeys, na->mNumPositionKeys, tps, ch.translation_times, ch.translations, [](const aiVector3D& v) { return to_glm(v); });
                keys(na->mRotationKeys, na->mNumRotationKeys, tps, ch.rotation_times, ch.rotations,
                     [](const aiQuaternion& q) { return glm::normalize(to_glm(q)); });
                keys(na->mScalingKeys, na->mNumScalingKeys, tps, ch.scale_times, ch.scales, [](const aiVector3D& v) { return to_glm(v); });
                for (auto* times : {&ch.translation_times, &ch.rotation_times, &ch.scale_times})
                    if (!times->empty())
                        clip.duration = std::max(clip.duration, times->back());
                clip.channels.push_back(std::move(ch));
            }
            mesh.clips.push_back(std::move(clip));
        }
    }
};

void compute_bounds(Mesh& mesh)
{
    std::vector<glm::mat4> nodes;
    mesh.pose(nullptr, 0.0f, nodes);
    std::vector<std::vector<glm::mat4>> joints(mesh.skins.size());
    for (size_t s = 0; s < mesh.skins.size(); ++s)
        mesh.joint_matrices(static_cast<int>(s), nodes, joints[s]);
    mesh.bounds.min = glm::vec3(std::numeric_limits<float>::max());
    mesh.bounds.max = glm::vec3(std::numeric_limits<float>::lowest());
    for (auto& part : mesh.parts) {
        for (uint32_t i = part.first_index; i < part.first_index + part.index_count; ++i) {
            const MeshVertex& v = mesh.vertices[mesh.indices[i]];
            glm::vec4 p(v.position, 1.0f);
            glm::vec3 at;
            if (part.skin >= 0) {
                const auto& js = joints[static_cast<size_t>(part.skin)];
                glm::vec4 sum(0.0f);
                for (int k = 0; k < 4; ++k)
                    if (v.weights[k] > 0.0f && v.joints[k] < js.size())
                        sum += v.weights[k] * (js[v.joints[k]] * p);
                at = glm::vec3(sum);
            } else {
                at = glm::vec3(nodes[static_cast<size_t>(part.node)] * p);
            }
            mesh.bounds.min = glm::min(mesh.bounds.min, at);
            mesh.bounds.max = glm::max(mesh.bounds.max, at);
        }
    }
}

} // namespace

// ---------------------------------------------------------------------------
// [SECTION] Mesh::load_file

std::string Mesh::load_file(const std::filesystem::path& file, const std::filesystem::path& resource_root)
{
    vertices.clear();
    indices.clear();
    parts.clear();
    materials.clear();
    nodes.clear();
    skins.clear();
    clips.clear();
    bounds = {};
    m_warnings.clear();

    std::error_code ec;
    const std::filesystem::path path = std::filesystem::absolute(file, ec).lexically_normal();
    if (ec)
        return "cannot be read";
    if (!inside(path, resource_root))
        return "lies outside the content folder";
    if (std::string why = sniff(path); !why.empty())
        return why;

    Assimp::Importer importer;
    auto* io = new GuardedIO(resource_root); // owned by the importer
    importer.SetIOHandler(io);
    // Keep points and lines out of the triangle lists.
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    const unsigned flags = aiProcess_Triangulate | aiProcess_JoinIdenticalVertices | aiProcess_GenSmoothNormals | aiProcess_LimitBoneWeights |
                           aiProcess_SortByPType | aiProcess_ValidateDataStructure | aiProcess_FlipUVs;
    const aiScene* scene = nullptr;
    try {
        scene = importer.ReadFile(path.string(), flags);
    } catch (const std::exception& e) {
        return std::string("cannot be read (") + e.what() + ")";
    } catch (...) {
        return "cannot be read";
    }
    if (!io->refused().empty())
        return "names a file outside the content folder (" + io->refused() + ")";
    if (!scene || !scene->mRootNode || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE)) {
        std::string why = importer.GetErrorString();
        return why.empty() ? "not a readable glTF file" : "not a readable glTF file (" + why + ")";
    }

    std::vector<std::string> warnings;
    const std::filesystem::path dir = path.parent_path();
    for (unsigned i = 0; i < scene->mNumMaterials; ++i)
        if (scene->mMaterials[i])
            materials.push_back(read_material(*scene, *scene->mMaterials[i], dir, resource_root, warnings));
        else
            materials.emplace_back();
    Reader reader{*this, *scene, {}, {}, {}};
    reader.add_nodes(*scene->mRootNode, -1);
    if (!reader.error.empty()) {
        std::string why = reader.error;
        vertices.clear();
        indices.clear();
        parts.clear();
        materials.clear();
        nodes.clear();
        return why;
    }
    for (auto& p : reader.pending)
        reader.add_skin(p);
    reader.add_clips();
    compute_bounds(*this);
    m_warnings = std::move(warnings);
    return {};
}

} // namespace engine

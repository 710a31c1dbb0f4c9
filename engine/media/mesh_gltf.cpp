// Reading glTF 2.0 files into a Mesh through assimp.
//
// [SECTION] Guarded file access: the importer opens files only inside the resource folder
// [SECTION] Structure check: the document is judged before the importer sees it
// [SECTION] Materials and textures
// [SECTION] Nodes, parts and skins
// [SECTION] Clips
// [SECTION] Mesh::load_file

#include "engine/media/mesh.h"

#include "engine/json/json.h"

#include <assimp/DefaultIOSystem.h>
#include <assimp/Importer.hpp>
#include <assimp/material.h>
#include <assimp/postprocess.h>
#include <assimp/scene.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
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
    // Decides by whole path components whether `file` lies at or below `root`. Comparing text
    // instead would take "/data/res2/a" for a child of "/data/res"; here "res2" and "res" differ
    // as components and the answer is false. Any error while resolving either path counts as
    // outside.
    std::error_code ec;
    // weakly_canonical follows links and folds ".." in the part of the path that exists and
    // normalises the rest, so a file that is not there can still be judged.
    const auto f = std::filesystem::weakly_canonical(std::filesystem::absolute(file, ec), ec);
    if (ec)
        return false;
    const auto r = std::filesystem::weakly_canonical(std::filesystem::absolute(root, ec), ec);
    if (ec)
        return false;
    // Both paths are walked in step until the root runs out. The file path ending first, or one
    // differing component, means outside; the root itself counts as inside.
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

    // A path outside the root is answered as "does not exist" and leaves no trace in m_refused;
    // only Open records a refusal.
    bool Exists(const char* file) const override { return file && inside(file, m_root) && DefaultIOSystem::Exists(file); }

    Assimp::IOStream* Open(const char* file, const char* mode) override
    {
        // Only plain read modes such as "rb" get through. Any mode that could write, append or
        // update is turned down before the path is looked at.
        if (!file || !mode || std::strchr(mode, 'w') || std::strchr(mode, 'a') || std::strchr(mode, '+'))
            return nullptr;
        if (!inside(file, m_root)) {
            // Open can only answer null, which tells the importer nothing about the reason. The
            // path is kept so Mesh::read can name it afterwards; a later refusal overwrites an
            // earlier one.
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

// ---------------------------------------------------------------------------
// [SECTION] Structure check: the document is judged before the importer sees it

// The importer trusts a file's cross references and sizes in places (a skin
// without inverse bind matrices, say, is read through a null pointer), so every
// reference, range and count the importer follows is checked here first. What the
// check refuses is reported as the file's problem; nothing of it is loaded.
class StructureCheck {
public:
    StructureCheck(const std::filesystem::path& file, const std::filesystem::path& root) : m_file(file), m_root(root) { }

    // Why the file cannot be loaded; empty when it may be handed to the importer.
    std::string run()
    {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(m_file, ec))
            return "cannot be read";
        // The size is judged before the bytes are read, because the whole file goes into one
        // string next.
        const uintmax_t size = std::filesystem::file_size(m_file, ec);
        if (ec)
            return "cannot be read";
        if (size > max_model_bytes)
            return "the file is " + std::to_string(size) + " bytes; at most " + std::to_string(max_model_bytes) + " are read";
        std::ifstream in(m_file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad())
            return "cannot be read";
        std::string ext = m_file.extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        std::string_view text;
        // Either branch leaves `text` as a view into `bytes`, so `bytes` must outlive the parse
        // below. For a .glb, split_glb also copies the binary chunk into m_bin, which
        // check_document needs for a buffer without a uri.
        if (ext == ".glb") {
            if (std::string why = split_glb(bytes, text); !why.empty())
                return why;
        } else if (ext == ".gltf") {
            text = bytes;
            // The three bytes of a UTF-8 byte order mark are dropped first, or the test for '{'
            // below would refuse the file.
            if (text.substr(0, 3) == "\xEF\xBB\xBF")
                text.remove_prefix(3);
            // A cheap look past leading white space for the opening brace; `text` itself is not
            // shortened by it.
            size_t i = 0;
            while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
                ++i;
            if (i >= text.size() || text[i] != '{')
                return "not a glTF file (expected a JSON object)";
        } else {
            return "not a glTF file (.glb or .gltf)";
        }
        // Both readers of the text (ours and the importer's) recurse once per level.
        if (std::string problem = json::depth_problem(text); !problem.empty())
            return "not a glTF file we read (JSON " + problem + ")";
        // The last argument turns parse exceptions off, so broken JSON comes back as a discarded
        // value and gets its own message.
        m_doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
        if (m_doc.is_discarded() || !m_doc.is_object())
            return "not a glTF file (the JSON cannot be read)";
        // Refusal does not derive from std::exception and needs its own handler. The second one
        // turns whatever the JSON library or an allocation throws into a reason as well, so run()
        // answers with text in both cases.
        try {
            check_document();
        } catch (const Refusal& r) {
            return r.why;
        } catch (const std::exception& e) {
            return std::string("cannot be read (") + e.what() + ")";
        }
        return {};
    }

private:
    // Thrown by refuse() from any depth of the checks and caught only in run(). The helpers can
    // therefore return plain values and need not pass an error upwards.
    struct Refusal {
        std::string why;
    };
    // Being noreturn, a call to it ends the path: code after a check may rely on what was checked,
    // and base64() may leave `v` unset in its last branch.
    [[noreturn]] static void refuse(std::string why) { throw Refusal{std::move(why)}; }

    // Splits a binary file into its JSON text (a view into `bytes`) and its first binary chunk
    // (copied to m_bin). A 12-byte header is followed by chunks of 8 header bytes plus data. With
    // 100 bytes of JSON and 40 of binary, the chunks start at 12 and 120, their data at 20 and
    // 128, and the walk ends at 168.
    std::string split_glb(const std::string& bytes, std::string_view& json)
    {
        // memcpy reads the number whatever its alignment. The caller must make sure that four
        // bytes from `at` exist.
        auto u32 = [&](size_t at) {
            uint32_t v = 0;
            std::memcpy(&v, bytes.data() + at, 4);
            return v; // little-endian, as the format and this machine are
        };
        // 20 bytes are the file header plus the first chunk's header, so the fixed reads at 4 and
        // 8 below stay within the data.
        if (bytes.size() < 20 || std::memcmp(bytes.data(), "glTF", 4) != 0)
            return "not a glTF binary file (no glTF header)";
        if (u32(4) != 2)
            return "not a glTF 2.0 binary file (version " + std::to_string(u32(4)) + ")";
        // A file longer than it declares is accepted; the walk stops at the declared total and the
        // bytes after it are ignored.
        if (u32(8) > bytes.size())
            return "the file is cut short (" + std::to_string(bytes.size()) + " of " + std::to_string(u32(8)) + " bytes)";
        const size_t total = u32(8);
        size_t at = 12;
        bool first = true;
        // Needs room for a whole chunk header, so a tail of fewer than 8 bytes is ignored. A
        // declared total too small for one chunk skips the loop, and `first` being still set then
        // reports the missing JSON.
        while (at + 8 <= total) {
            const size_t length = u32(at);
            const uint32_t kind = u32(at + 4);
            // Written as a subtraction so a huge length cannot wrap the sum; the loop condition
            // guarantees that total - at - 8 is not negative.
            if (length > total - at - 8)
                return "a chunk runs past the end of the file";
            if (first && kind != 0x4E4F534Au) // "JSON"
                return "not a glTF binary file (the first chunk is not JSON)";
            if (first)
                json = std::string_view(bytes.data() + at + 8, length);
            else if (kind == 0x004E4942u && !m_has_bin) { // "BIN\0"
                // Only the first binary chunk is kept; later ones and chunks of other kinds are
                // stepped over. m_has_bin is a flag of its own because a chunk of length 0 is
                // still a chunk.
                m_bin.assign(bytes.data() + at + 8, length);
                m_has_bin = true;
            }
            first = false;
            at += 8 + length;
        }
        if (first)
            return "not a glTF binary file (no JSON chunk)";
        return {};
    }

    // ---- Reading the document ----

    const nlohmann::json& list(const char* name)
    {
        // A missing list reads as an empty one. It is static because the function returns a
        // reference.
        static const nlohmann::json empty = nlohmann::json::array();
        auto it = m_doc.find(name);
        if (it == m_doc.end())
            return empty;
        if (!it->is_array())
            refuse(std::string("'") + name + "' is not a list");
        // With every entry known to be an object, callers can use find() and contains() on entries
        // without testing each one.
        for (auto& item : *it)
            if (!item.is_object())
                refuse(std::string("an entry of '") + name + "' is not an object");
        return *it;
    }

    static std::string where(const char* list, size_t i) { return std::string(list) + "[" + std::to_string(i) + "]"; }

    // A whole number >= 0 (and below `limit` for references); `fallback` when absent.
    static int64_t whole(const nlohmann::json& obj, const char* key, const std::string& at, int64_t limit = -1, int64_t fallback = -1)
    {
        // The default fallback of -1 doubles as "absent": a negative value in the file is refused
        // below, so a caller that sees -1 knows the key was not there.
        auto it = obj.find(key);
        if (it == obj.end())
            return fallback;
        // A number written with a fraction, such as 3.0, is parsed as floating point and refused,
        // even though its value is whole.
        if (!it->is_number_integer() && !it->is_number_unsigned())
            refuse(at + "." + key + " is not a whole number");
        // Unsigned values beyond the signed range are pinned to INT64_MAX instead of wrapping to a
        // negative number. They then fail the limit here or the range checks of the caller.
        const int64_t v = it->is_number_unsigned() ? static_cast<int64_t>(std::min<uint64_t>(it->get<uint64_t>(), uint64_t(INT64_MAX))) : it->get<int64_t>();
        // The limit is exclusive, and a limit of 0 refuses any index. That is what a reference
        // into an empty or missing list comes to.
        if (v < 0 || (limit >= 0 && v >= limit))
            refuse(at + "." + key + " (" + std::to_string(v) + ") " + (limit >= 0 ? "names nothing" : "is negative"));
        return v;
    }

    // Checks the shape only: an absent key passes, a present one must be a list of exactly `count`
    // numbers.
    static void numbers(const nlohmann::json& obj, const char* key, size_t count, const std::string& at)
    {
        auto it = obj.find(key);
        if (it == obj.end())
            return;
        if (!it->is_array() || it->size() != count)
            refuse(at + "." + key + " is not a list of " + std::to_string(count) + " numbers");
        for (auto& v : *it)
            if (!v.is_number())
                refuse(at + "." + key + " is not a list of " + std::to_string(count) + " numbers");
    }

    // Bytes per component. 0 marks a type the check does not know, which check_document refuses.
    static size_t component_size(int64_t type)
    {
        switch (type) {
        case 5120: case 5121: return 1;
        case 5122: case 5123: return 2;
        case 5125: case 5126: return 4;
        default: return 0;
        }
    }

    // Components per element, again with 0 for an unknown name. The match is exact, so "vec3" is
    // unknown.
    static size_t component_count(const std::string& type)
    {
        static const std::pair<const char*, size_t> types[] = {{"SCALAR", 1}, {"VEC2", 2}, {"VEC3", 3}, {"VEC4", 4}, {"MAT2", 4}, {"MAT3", 9}, {"MAT4", 16}};
        for (auto& [name, n] : types)
            if (type == name)
                return n;
        return 0;
    }

    // An accessor with its bufferView already worked in: `offset` counts from the start of the
    // buffer and `stride` is the real step between elements, never 0. max_value can walk the bytes
    // from these numbers alone.
    struct Accessor {
        int64_t count = 0;
        int64_t component = 0;
        size_t components = 0;
        std::string type;
        int64_t view = -1;
        size_t offset = 0; // into the buffer
        size_t stride = 0;
    };

    struct View {
        int64_t buffer = 0;
        size_t offset = 0;
        size_t length = 0;
        // 0 when the file gives none; each accessor then uses its own element size as the step.
        size_t stride = 0;
    };

    // Goes through the lists in the order they depend on each other: buffers, views, accessors,
    // then what refers to them. Each pass fills a table whose positions match the document's list,
    // and later passes use its length as the limit for their references. Moving a pass ahead of
    // the one it refers to would test against a table that is still empty.
    void check_document()
    {
        // Any version text that starts with 2 is taken, so "2.1" passes as "2.0" does.
        auto asset = m_doc.find("asset");
        if (asset == m_doc.end() || !asset->is_object() || !asset->contains("version") || !(*asset)["version"].is_string() ||
            (*asset)["version"].get<std::string>().rfind("2", 0) != 0)
            refuse("not a glTF 2.0 file (asset.version)");
        // One required extension is enough to refuse the file. Extensions a file merely uses are
        // not looked at, so the model must make sense without them.
        if (auto req = m_doc.find("extensionsRequired"); req != m_doc.end() && req->is_array() && !req->empty())
            refuse("needs extensions this reader lacks (" + req->dump() + ")");

        const auto& buffers = list("buffers");
        for (size_t i = 0; i < buffers.size(); ++i) {
            // An absent byteLength arrives as -1 and is refused below; a length of 0 passes here.
            const int64_t length = whole(buffers[i], "byteLength", where("buffers", i));
            if (length < 0)
                refuse(where("buffers", i) + " has no byteLength");
            auto uri = buffers[i].find("uri");
            if (uri != buffers[i].end() && !uri->is_string())
                refuse(where("buffers", i) + ".uri is not text");
            // Only the first buffer may go without a uri, and only when a binary chunk was found:
            // that chunk is its data.
            if (uri == buffers[i].end() && (i != 0 || !m_has_bin))
                refuse(where("buffers", i) + " has no data (no uri and no binary chunk)");
            // The chunk may be longer than the buffer, as padding makes it, but not shorter.
            if (uri == buffers[i].end() && size_t(length) > m_bin.size())
                refuse(where("buffers", i) + " is longer than the file's binary chunk");
            m_buffer_sizes.push_back(size_t(length));
        }
        const auto& views = list("bufferViews");
        for (size_t i = 0; i < views.size(); ++i) {
            const std::string at = where("bufferViews", i);
            View v;
            v.buffer = whole(views[i], "buffer", at, int64_t(buffers.size()));
            if (v.buffer < 0)
                refuse(at + " names no buffer");
            // No limit is passed, so only the sign is judged here; the range test below compares
            // the offset with the buffer's size.
            v.offset = size_t(whole(views[i], "byteOffset", at, -1, 0));
            const int64_t length = whole(views[i], "byteLength", at);
            if (length < 1)
                refuse(at + " has no byteLength");
            v.length = size_t(length);
            // The limit is exclusive, so strides up to 252 pass; absent means 0.
            v.stride = size_t(whole(views[i], "byteStride", at, 253, 0));
            // Offset first, then length against what is left, so no sum can overflow. In a buffer
            // of 100 bytes, offset 90 with length 20 is refused because only 10 bytes remain.
            if (v.offset > m_buffer_sizes[size_t(v.buffer)] || v.length > m_buffer_sizes[size_t(v.buffer)] - v.offset)
                refuse(at + " runs past the end of its buffer");
            m_views.push_back(v);
        }
        const auto& accessors = list("accessors");
        for (size_t i = 0; i < accessors.size(); ++i) {
            const std::string at = where("accessors", i);
            const auto& a = accessors[i];
            Accessor acc;
            acc.component = whole(a, "componentType", at);
            acc.type = a.contains("type") && a["type"].is_string() ? a["type"].get<std::string>() : "";
            acc.components = component_count(acc.type);
            acc.count = whole(a, "count", at);
            // Unknown types have size or component count 0 and absent counts are -1, so this one
            // test covers missing and wrong values alike. A count of at least 1 also keeps `count
            // - 1` below from going negative.
            if (component_size(acc.component) == 0 || acc.components == 0 || acc.count < 1)
                refuse(at + " has no valid componentType, type and count");
            if (a.contains("sparse"))
                refuse(at + " is sparse, which this reader does not take");
            acc.view = whole(a, "bufferView", at, int64_t(m_views.size()));
            if (acc.view < 0)
                refuse(at + " has no bufferView");
            const View& v = m_views[size_t(acc.view)];
            const size_t element = component_size(acc.component) * acc.components;
            const size_t offset = size_t(whole(a, "byteOffset", at, -1, 0));
            acc.stride = v.stride ? v.stride : element;
            // The last element needs only its own bytes, not a full stride. Three float VEC3 at
            // offset 4 with stride 16 need 4 + 16 * 2 + 12 = 48 bytes.
            const uint64_t need = uint64_t(offset) + uint64_t(acc.stride) * uint64_t(acc.count - 1) + element;
            // The bound on count belongs to the range test. Strides are at most 252, so with at
            // most 2^31 elements the 64-bit sum cannot wrap; with a larger count it could, and the
            // first half refuses that.
            if (acc.count > int64_t(1) << 31 || need > v.length)
                refuse(at + " runs past the end of its bufferView");
            acc.offset = v.offset + offset;
            m_accessors.push_back(acc);
        }
        // Resolves a key that names an accessor. An absent key gives null, or a refusal when
        // `required` is set, so callers may use a required result without testing it. The pointers
        // stay valid because m_accessors does not grow after this point.
        auto accessor = [&](const nlohmann::json& obj, const char* key, const std::string& at, bool required) -> const Accessor* {
            const int64_t i = whole(obj, key, at, int64_t(m_accessors.size()));
            if (i < 0 && required)
                refuse(at + " has no " + key);
            return i < 0 ? nullptr : &m_accessors[size_t(i)];
        };

        const auto& images = list("images");
        for (size_t i = 0; i < images.size(); ++i) {
            // Called for its refusal only; the result is not needed. Where an image's uri leads is
            // judged later, by GuardedIO and read_texture.
            whole(images[i], "bufferView", where("images", i), int64_t(m_views.size()));
            if (auto uri = images[i].find("uri"); uri != images[i].end() && !uri->is_string())
                refuse(where("images", i) + ".uri is not text");
        }
        const auto& textures = list("textures");
        const auto& samplers = list("samplers");
        for (size_t i = 0; i < textures.size(); ++i) {
            whole(textures[i], "source", where("textures", i), int64_t(images.size()));
            whole(textures[i], "sampler", where("textures", i), int64_t(samplers.size()));
        }
        const auto& materials = list("materials");
        for (size_t i = 0; i < materials.size(); ++i)
            check_texture_refs(materials[i], where("materials", i), int64_t(textures.size()), 0);

        const auto& meshes = list("meshes");
        const auto& nodes = list("nodes");
        const auto& skins = list("skins");
        for (size_t i = 0; i < meshes.size(); ++i) {
            const std::string at = where("meshes", i);
            auto prims = meshes[i].find("primitives");
            if (prims == meshes[i].end() || !prims->is_array() || prims->empty())
                refuse(at + " has no primitives");
            for (size_t p = 0; p < prims->size(); ++p) {
                const auto& prim = (*prims)[p];
                const std::string pat = at + ".primitives[" + std::to_string(p) + "]";
                if (!prim.is_object() || !prim.contains("attributes") || !prim["attributes"].is_object())
                    refuse(pat + " has no attributes");
                // Absent means 4, triangles, which is also the mode the whole-triangle test below
                // applies to.
                const int64_t mode = whole(prim, "mode", pat, 7, 4);
                // Comes first because the number of positions is the vertex count that the other
                // attributes, the targets and the indices are measured against.
                const Accessor* position = accessor(prim["attributes"], "POSITION", pat + ".attributes", true);
                if (position->type != "VEC3" || position->component != 5126)
                    refuse(pat + ".attributes.POSITION is not three floats");
                // The accessor is looked up again by name so that `whole` does the checking of the
                // value. Attributes this reader has no use for are held to the same rule, since
                // the importer may still follow them.
                for (auto& [name, value] : prim["attributes"].items()) {
                    const Accessor* a = accessor(prim["attributes"], name.c_str(), pat + ".attributes", true);
                    if (a->count != position->count)
                        refuse(pat + ".attributes." + name + " has " + std::to_string(a->count) + " entries for " + std::to_string(position->count) + " vertices");
                    (void)value;
                }
                // Reader takes nothing from these, but the importer reads them, so their
                // references and counts are checked like the others.
                if (auto targets = prim.find("targets"); targets != prim.end()) {
                    if (!targets->is_array())
                        refuse(pat + ".targets is not a list");
                    for (auto& t : *targets) {
                        if (!t.is_object())
                            refuse(pat + ".targets holds a non-object");
                        for (auto& [name, value] : t.items()) {
                            const Accessor* a = accessor(t, name.c_str(), pat + ".targets", true);
                            if (a->count != position->count || a->components != 3)
                                refuse(pat + ".targets." + name + " does not match the vertices");
                            (void)value;
                        }
                    }
                }
                whole(prim, "material", pat, int64_t(materials.size()));
                // Indices are optional. Without them the vertices are used in order, and only then
                // must triangle lists hold a multiple of three vertices.
                if (const Accessor* idx = accessor(prim, "indices", pat, false)) {
                    if (idx->type != "SCALAR" || (idx->component != 5121 && idx->component != 5123 && idx->component != 5125))
                        refuse(pat + ".indices are not unsigned whole numbers");
                    // Here the buffer's real bytes are needed for the first time, and max_value
                    // fetches them. With 24 vertices a largest index of 23 passes and 24 is
                    // refused.
                    if (uint64_t(max_value(*idx)) >= uint64_t(position->count))
                        refuse(pat + ".indices name a vertex past the " + std::to_string(position->count) + " there are");
                } else if (mode == 4 && position->count % 3 != 0) {
                    refuse(pat + " has " + std::to_string(position->count) + " vertices, not whole triangles");
                }
                if (prim["attributes"].contains("JOINTS_0")) {
                    const Accessor* joints = accessor(prim["attributes"], "JOINTS_0", pat + ".attributes", true);
                    if (joints->components != 4 || (joints->component != 5121 && joints->component != 5123))
                        refuse(pat + ".attributes.JOINTS_0 is not four unsigned bytes or shorts");
                    // Holds the highest joint number over all primitives of the mesh. A mesh
                    // without joints gets no entry, which the comparison with the skins relies on.
                    m_mesh_max_joint[i] = std::max(m_mesh_max_joint[i], max_value(*joints));
                }
                if (prim["attributes"].contains("JOINTS_0") != prim["attributes"].contains("WEIGHTS_0"))
                    refuse(pat + " has joints without weights or weights without joints");
            }
        }

        // Derived from the children lists, as nodes name only their children; -1 stands for no
        // parent.
        std::vector<int> parents(nodes.size(), -1);
        for (size_t i = 0; i < nodes.size(); ++i) {
            const std::string at = where("nodes", i);
            const auto& n = nodes[i];
            const int64_t mesh = whole(n, "mesh", at, int64_t(meshes.size()));
            const int64_t skin = whole(n, "skin", at, int64_t(skins.size()));
            whole(n, "camera", at);
            numbers(n, "matrix", 16, at);
            numbers(n, "translation", 3, at);
            numbers(n, "rotation", 4, at);
            numbers(n, "scale", 3, at);
            if (skin >= 0 && mesh < 0)
                refuse(at + " has a skin but no mesh");
            // Which skin a mesh is used with is known only from the node, and the skins have not
            // been read yet. The pair is kept and compared once they have been; one mesh may
            // appear with several skins.
            if (skin >= 0)
                m_skinned_meshes.emplace_back(mesh, skin);
            if (auto children = n.find("children"); children != n.end()) {
                if (!children->is_array())
                    refuse(at + ".children is not a list");
                for (auto& c : *children) {
                    if (!c.is_number_integer() || c.get<int64_t>() < 0 || c.get<int64_t>() >= int64_t(nodes.size()))
                        refuse(at + ".children names a node that does not exist");
                    const auto child = size_t(c.get<int64_t>());
                    // Covers a node that lists itself, two nodes sharing a child and one node
                    // listing a child twice. With one parent per node at most, the walk upwards
                    // below has a single path.
                    if (child == i || parents[child] >= 0)
                        refuse(where("nodes", child) + " has more than one parent");
                    parents[child] = int(i);
                }
            }
        }
        // No node may be its own ancestor (the importer walks the tree by recursion).
        for (size_t i = 0; i < nodes.size(); ++i) {
            // A node has fewer ancestors than there are nodes, so more steps than nodes can only
            // mean a loop. With two nodes naming each other, the third step refuses.
            size_t steps = 0;
            for (int p = parents[i]; p >= 0; p = parents[size_t(p)])
                if (++steps > nodes.size())
                    refuse(where("nodes", i) + " is its own ancestor");
        }
        const auto& scenes = list("scenes");
        for (size_t i = 0; i < scenes.size(); ++i)
            if (auto ns = scenes[i].find("nodes"); ns != scenes[i].end()) {
                if (!ns->is_array())
                    refuse(where("scenes", i) + ".nodes is not a list");
                for (auto& n : *ns)
                    if (!n.is_number_integer() || n.get<int64_t>() < 0 || n.get<int64_t>() >= int64_t(nodes.size()))
                        refuse(where("scenes", i) + ".nodes names a node that does not exist");
            }
        whole(m_doc, "scene", "the document", int64_t(scenes.size()));

        for (size_t i = 0; i < skins.size(); ++i) {
            const std::string at = where("skins", i);
            auto joints = skins[i].find("joints");
            if (joints == skins[i].end() || !joints->is_array() || joints->empty())
                refuse(at + " has no joints");
            for (auto& j : *joints)
                if (!j.is_number_integer() || j.get<int64_t>() < 0 || j.get<int64_t>() >= int64_t(nodes.size()))
                    refuse(at + ".joints names a node that does not exist");
            whole(skins[i], "skeleton", at, int64_t(nodes.size()));
            // The format lets a skin leave these out; here they are demanded, for the reason given
            // at the top of the class. More matrices than joints are accepted, fewer are not.
            const Accessor* ibm = accessor(skins[i], "inverseBindMatrices", at, false);
            if (!ibm)
                refuse(at + " has no inverseBindMatrices (this reader needs them)");
            if (ibm->type != "MAT4" || ibm->component != 5126 || ibm->count < int64_t(joints->size()))
                refuse(at + ".inverseBindMatrices are not a float 4x4 matrix per joint");
            m_skin_joints.push_back(joints->size());
        }
        // A vertex names a joint by its place in the skin's list, so the highest number must stay
        // below the list's length: 4 is fine for a skin of 5 joints, 5 is not. All four joint
        // slots count, even those whose weight is 0.
        for (auto [mesh, skin] : m_skinned_meshes) {
            auto it = m_mesh_max_joint.find(size_t(mesh));
            if (it != m_mesh_max_joint.end() && uint64_t(it->second) >= m_skin_joints[size_t(skin)])
                refuse(where("meshes", size_t(mesh)) + " names joint " + std::to_string(it->second) + " of a skin with " +
                       std::to_string(m_skin_joints[size_t(skin)]));
        }

        const auto& animations = list("animations");
        for (size_t i = 0; i < animations.size(); ++i) {
            const std::string at = where("animations", i);
            auto samps = animations[i].find("samplers");
            auto chans = animations[i].find("channels");
            if (samps == animations[i].end() || !samps->is_array() || chans == animations[i].end() || !chans->is_array())
                refuse(at + " has no samplers or channels");
            for (size_t s = 0; s < samps->size(); ++s) {
                const auto& smp = (*samps)[s];
                const std::string sat = at + ".samplers[" + std::to_string(s) + "]";
                if (!smp.is_object())
                    refuse(sat + " is not an object");
                const Accessor* input = accessor(smp, "input", sat, true);
                const Accessor* output = accessor(smp, "output", sat, true);
                if (input->type != "SCALAR" || input->component != 5126)
                    refuse(sat + ".input is not key times in seconds");
                // An absent interpolation, or one that is not text, is treated as LINEAR.
                const std::string interp = smp.contains("interpolation") && smp["interpolation"].is_string() ? smp["interpolation"].get<std::string>() : "LINEAR";
                // A cubic spline stores three values per key, the two tangents around the value
                // itself, so 10 keys need at least 30 outputs.
                const int64_t per_key = interp == "CUBICSPLINE" ? 3 : 1;
                if (output->count < input->count * per_key)
                    refuse(sat + ".output has fewer values than keys");
            }
            for (size_t c = 0; c < chans->size(); ++c) {
                const auto& ch = (*chans)[c];
                const std::string cat = at + ".channels[" + std::to_string(c) + "]";
                if (!ch.is_object() || !ch.contains("target") || !ch["target"].is_object())
                    refuse(cat + " has no target");
                // The limit is the length of this animation's own samplers, not of the document's
                // texture samplers.
                if (whole(ch, "sampler", cat, int64_t(samps->size())) < 0)
                    refuse(cat + " has no sampler");
                // A channel may leave out its node; only one that names a node is held to the
                // list.
                whole(ch["target"], "node", cat + ".target", int64_t(nodes.size()));
                if (!ch["target"].contains("path") || !ch["target"]["path"].is_string())
                    refuse(cat + ".target has no path");
            }
        }
    }

    void check_texture_refs(const nlohmann::json& obj, const std::string& at, int64_t textures, int depth)
    {
        // Texture references sit in objects named "...Texture" at any depth of a material.
        if (depth > 8)
            return;
        // Descends through nested objects and extends `at` on the way, so a refusal names the full
        // path, such as materials[2].pbrMetallicRoughness.baseColorTexture. Lists are not entered.
        for (auto& [key, value] : obj.items()) {
            if (!value.is_object())
                continue;
            // The key must be longer than the suffix, so an object called just "Texture" is
            // searched like any other and not taken for a reference.
            if (key.size() > 7 && key.compare(key.size() - 7, 7, "Texture") == 0) {
                if (whole(value, "index", at + "." + key, textures) < 0)
                    refuse(at + "." + key + " has no index");
                // Texture coordinate sets 0 to 7 pass; absent means set 0.
                whole(value, "texCoord", at + "." + key, 8, 0);
            } else {
                check_texture_refs(value, at + "." + key, textures, depth + 1);
            }
        }
    }

    // ---- Buffer data (for index and joint values) ----

    const std::string* buffer(size_t i)
    {
        // Each buffer is loaded once, when max_value first asks for it, and a model may draw on
        // the same one for many primitives. Entries of a std::map do not move, so the pointer
        // stays valid while other buffers are added.
        if (auto it = m_buffers.find(i); it != m_buffers.end())
            return &it->second;
        // check_document has already made sure that a present uri is text and that only a buffer
        // backed by the binary chunk lacks one.
        const auto& b = m_doc["buffers"][i];
        std::string data;
        if (!b.contains("uri")) {
            data = m_bin;
        } else {
            const std::string uri = b["uri"].get<std::string>();
            if (uri.rfind("data:", 0) == 0) {
                const size_t comma = uri.find(',');
                // Without the base64 marker ahead of the comma the data would be percent-encoded
                // text, which is not decoded here.
                if (comma == std::string::npos || uri.substr(0, comma).find(";base64") == std::string::npos)
                    refuse(where("buffers", i) + " is a data URI that is not base64");
                data = base64(std::string_view(uri).substr(comma + 1), where("buffers", i));
            } else {
                // A relative uri counts from the model's own folder, not from the resource folder.
                // It may climb out of the first as long as it stays within the second.
                const std::filesystem::path file = (m_file.parent_path() / std::filesystem::path(uri)).lexically_normal();
                if (uri.find("://") != std::string::npos || !inside(file, m_root))
                    refuse("names a file outside the content folder (" + uri + ")");
                std::error_code ec;
                std::ifstream in;
                if (std::filesystem::is_regular_file(file, ec))
                    in.open(file, std::ios::binary);
                if (!in)
                    refuse(where("buffers", i) + " (" + uri + ") cannot be read");
                data.assign((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            }
        }
        // More bytes than claimed are fine, fewer are not. Views and accessors were checked
        // against the claimed size, and max_value reads without further tests, so this is what
        // ties those checks to the real data.
        if (data.size() < m_buffer_sizes[i])
            refuse(where("buffers", i) + " holds " + std::to_string(data.size()) + " bytes, not the " + std::to_string(m_buffer_sizes[i]) + " it claims");
        return &m_buffers.emplace(i, std::move(data)).first->second;
    }

    // Collects 6 bits per character and emits a byte whenever 8 are there. For "TWFu", T and W
    // give 19 * 64 + 22 = 1238 with 12 bits; shifted right by 4 that is 77, 'M', and the 4 bits
    // left start the next byte. The result is "Man".
    static std::string base64(std::string_view text, const std::string& at)
    {
        std::string out;
        out.reserve(text.size() / 4 * 3);
        uint32_t acc = 0;
        int bits = 0;
        // Both alphabets are taken, with '+' and '/' or with '-' and '_'. The first '=' ends the
        // data; white space and anything else is refused.
        for (char c : text) {
            int v;
            if (c >= 'A' && c <= 'Z') v = c - 'A';
            else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
            else if (c >= '0' && c <= '9') v = c - '0' + 52;
            else if (c == '+' || c == '-') v = 62;
            else if (c == '/' || c == '_') v = 63;
            else if (c == '=') break;
            else refuse(at + " is not valid base64");
            // Bits already emitted are not cleared. They move up and fall off the top of the
            // unsigned value, and the mask below keeps them out of each byte.
            acc = (acc << 6) | uint32_t(v);
            bits += 6;
            if (bits >= 8) {
                bits -= 8;
                out.push_back(char((acc >> bits) & 0xFF));
            }
        }
        return out;
    }

    // The largest component of an unsigned whole-number accessor.
    uint64_t max_value(const Accessor& a)
    {
        // Depends on two earlier checks: the accessor fits its view and the view fits the buffer,
        // and buffer() holds at least the claimed bytes. The component must be one of the unsigned
        // types; the callers test that first.
        const View& v = m_views[size_t(a.view)];
        const std::string& data = *buffer(size_t(v.buffer));
        const size_t size = component_size(a.component);
        uint64_t best = 0;
        for (int64_t e = 0; e < a.count; ++e)
            for (size_t k = 0; k < a.components; ++k) {
                // For four shorts per element at offset 100 and stride 8, the last component of
                // element 2 sits at 100 + 2 * 8 + 3 * 2 = 122.
                const size_t at = a.offset + size_t(e) * a.stride + k * size;
                // Zeroed for each component because only `size` bytes are copied; on a
                // little-endian machine the upper bytes left at 0 make a short or byte read as its
                // own value.
                uint32_t value = 0;
                std::memcpy(&value, data.data() + at, size);
                best = std::max<uint64_t>(best, value);
            }
        return best;
    }

    std::filesystem::path m_file;
    std::filesystem::path m_root;
    nlohmann::json m_doc;
    std::string m_bin;
    bool m_has_bin = false;
    std::vector<size_t> m_buffer_sizes;
    std::vector<View> m_views;
    std::vector<Accessor> m_accessors;
    // Whole decoded buffers by their index in the document, filled on demand by buffer().
    // m_buffer_sizes holds the claimed sizes instead and is complete after the first pass.
    std::map<size_t, std::string> m_buffers;
    std::map<size_t, uint64_t> m_mesh_max_joint;
    std::vector<std::pair<int64_t, int64_t>> m_skinned_meshes;
    // Joints per skin, in document order; compared with m_mesh_max_joint through the pairs in
    // m_skinned_meshes.
    std::vector<size_t> m_skin_joints;
};

glm::vec3 to_glm(const aiVector3D& v) { return {v.x, v.y, v.z}; }
// glm's constructor takes w first, whatever order the parts are stored in.
glm::quat to_glm(const aiQuaternion& q) { return glm::quat(q.w, q.x, q.y, q.z); }
glm::mat4 to_glm(const aiMatrix4x4& m)
{
    // assimp's matrices are row-major; glm's are column-major.
    return glm::mat4(m.a1, m.b1, m.c1, m.d1, m.a2, m.b2, m.c2, m.d2, m.a3, m.b3, m.c3, m.d3, m.a4, m.b4, m.c4, m.d4);
}

// Overloaded for vectors, quaternions and matrices so that keys() can test any kind of key value
// under one name.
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
    // The base colour slot is preferred and the diffuse slot is the fallback. A material with
    // neither has no texture, which is no failure.
    if (material.GetTexture(aiTextureType_BASE_COLOR, 0, &path) != AI_SUCCESS && material.GetTexture(aiTextureType_DIFFUSE, 0, &path) != AI_SUCCESS)
        return {};
    const std::string name(path.C_Str(), path.length);
    // Embedded images are tried first, because their names need not be paths and must not be
    // looked for on disk.
    if (const aiTexture* embedded = scene.GetEmbeddedTexture(name.c_str())) {
        out.texture_source = "embedded";
        if (embedded->mHeight == 0) {
            // Compressed: mWidth bytes of an image file.
            out.texture = decode_png({reinterpret_cast<const uint8_t*>(embedded->pcData), embedded->mWidth});
        } else {
            const unsigned w = embedded->mWidth, h = embedded->mHeight;
            // Checked before the pixel store is sized, so an oversized image costs no memory here.
            if (w > unsigned(max_image_side) || h > unsigned(max_image_side)) {
                out.texture.error = "the image is too large";
            } else {
                out.texture.width = int(w);
                out.texture.height = int(h);
                out.texture.rgba.resize(size_t(w) * h * 4);
                // Copied channel by channel because assimp stores a texel as b, g, r, a while the
                // result is r, g, b, a.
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
        // Names that are no file path end here. A web address is not fetched, and a data URI that
        // the importer did not turn into an embedded image is not decoded.
        if (name.empty() || name.find("://") != std::string::npos || name.rfind("data:", 0) == 0) {
            out.texture.error = "not a file in the content folder";
            return "texture '" + name + "' is not a file in the content folder";
        }
        const std::filesystem::path file = (model_dir / std::filesystem::path(name)).lexically_normal();
        // Set before the checks, so the material tells which file it meant even when that file is
        // refused or cannot be read.
        out.texture_source = file.lexically_relative(root).generic_string();
        if (!inside(file, root)) {
            out.texture = {};
            out.texture.error = "outside the content folder";
            return "texture '" + name + "' lies outside the content folder and is not read";
        }
        std::error_code ec;
        if (std::filesystem::is_regular_file(file, ec))
            out.texture = read_png_file(file);
        else
            out.texture.error = "cannot be read";
    }
    // Embedded and file images meet here, since the decoders report failure through the texture
    // and not by a return value. Size and pixels are emptied so no half-read image remains, while
    // `error` is kept.
    if (!out.texture.ok()) {
        std::string why = "texture '" + name + "': " + out.texture.error;
        out.texture.width = out.texture.height = 0;
        out.texture.rgba.clear();
        return why;
    }
    return {};
}

// Nothing in here can fail the load. A value that is missing or not finite keeps a default, and a
// texture that cannot be read becomes a warning while the model loads without it.
MeshMaterial read_material(const aiScene& scene, const aiMaterial& material, const std::filesystem::path& model_dir,
                           const std::filesystem::path& root, std::vector<std::string>& warnings)
{
    MeshMaterial m;
    aiString name;
    if (material.Get(AI_MATKEY_NAME, name) == AI_SUCCESS)
        m.name = name.C_Str();
    aiColor4D color;
    // As with the texture, the base colour factor is preferred and the diffuse colour stands in
    // for it.
    if (material.Get(AI_MATKEY_BASE_COLOR, color) == AI_SUCCESS || material.Get(AI_MATKEY_COLOR_DIFFUSE, color) == AI_SUCCESS)
        m.base_color = {color.r, color.g, color.b, color.a};
    // Repaired per component: a colour whose green is not a number keeps its red, blue and alpha
    // and gets green 1.
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(m.base_color[i]))
            m.base_color[i] = 1.0f;
    float value = 0.0f;
    // The finite test has to come before the clamp, because clamping a NaN gives the NaN back.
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
    // Fills `mesh` from `scene` in a fixed order: add_nodes from the root, add_skin for each
    // pending entry, then add_clips. The last two look nodes up by name and need the finished map.
    // Both references, and the scene pointers kept in `pending`, must stay valid until then.
    Mesh& mesh;
    const aiScene& scene;
    // Bones and animation channels refer to nodes by name only. The transparent std::less<> allows
    // a lookup by string_view without building a string.
    std::map<std::string, int, std::less<>> node_by_name;
    // Set by add_part when the vertex limit is hit. The walk is not broken off, so the caller must
    // look at it before going on.
    std::string error;

    // Adds a node, then its meshes, then its children. A parent therefore has a lower index than
    // its children, and the root, called with parent -1, is node 0.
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
        // One bad component resets the whole transform to identity, as the three parts come out of
        // one decomposition.
        if (!finite(n.translation) || !finite(n.rotation) || !finite(n.scale)) {
            n.translation = glm::vec3(0.0f);
            n.rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
            n.scale = glm::vec3(1.0f);
        }
        const int index = static_cast<int>(mesh.nodes.size());
        mesh.nodes.push_back(std::move(n));
        // `n` has been moved from, so the name is read back from the list. emplace does not
        // overwrite: of several nodes with the same name, bones and channels find the first one
        // walked.
        node_by_name.emplace(mesh.nodes.back().name, index);
        // A mesh used by two nodes is added twice, with its own vertices each time, because a part
        // belongs to exactly one node.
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
        // An index and not a pointer, as mesh.parts may still grow and move its entries before the
        // skins are resolved.
        size_t part;
        uint32_t first_vertex;
    };
    std::vector<PendingSkin> pending;

    void add_part(const aiMesh& m, int node)
    {
        if (!(m.mPrimitiveTypes & aiPrimitiveType_TRIANGLE) || !m.mVertices || m.mNumVertices == 0)
            return; // points and lines draw nothing
        // Indices are 32 bits wide, so the total over all parts is limited, not the size of a
        // single one.
        if (mesh.vertices.size() + m.mNumVertices > max_vertices) {
            error = "too many vertices";
            return;
        }
        const auto first_vertex = static_cast<uint32_t>(mesh.vertices.size());
        for (unsigned i = 0; i < m.mNumVertices; ++i) {
            MeshVertex v;
            v.position = to_glm(m.mVertices[i]);
            // A broken position is replaced, not dropped: faces and bone weights name vertices by
            // number, and leaving one out would shift all that follow.
            if (!finite(v.position))
                v.position = glm::vec3(0.0f);
            if (m.mNormals) {
                const glm::vec3 n = to_glm(m.mNormals[i]);
                const float len = glm::length(n);
                // A normal that is not finite or has almost no length cannot be normalised; the
                // vertex then keeps its default.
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
            // One bad corner drops the whole triangle, so the index count stays a multiple of
            // three.
            if (face.mIndices[0] >= m.mNumVertices || face.mIndices[1] >= m.mNumVertices || face.mIndices[2] >= m.mNumVertices)
                continue;
            // Faces count from 0 within their mesh, while the index list covers all parts. For a
            // part whose vertices start at 100, the face 0, 1, 2 is stored as 100, 101, 102.
            for (int k = 0; k < 3; ++k)
                mesh.indices.push_back(first_vertex + face.mIndices[k]);
        }
        part.index_count = static_cast<uint32_t>(mesh.indices.size()) - part.first_index;
        // The importer's material index can be used as it stands because Mesh::read adds one entry
        // per scene material, null ones included. An index past the list becomes -1, no material.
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
            // Skipping a bone does not leave a gap: joints are numbered by their place in
            // skin.joints, not by `b`.
            const aiBone* bone = m.mBones[b];
            if (!bone)
                continue;
            auto it = node_by_name.find(std::string_view(bone->mName.C_Str()));
            if (it == node_by_name.end())
                continue; // a joint that is no node cannot move anything
            glm::mat4 inverse_bind = to_glm(bone->mOffsetMatrix);
            if (!finite(inverse_bind))
                inverse_bind = glm::mat4(1.0f);
            // Taken before the push, so it is the new entry's place. The loop condition keeps it
            // within 16 bits.
            const auto joint = static_cast<uint16_t>(skin.joints.size());
            // joints and inverse_bind grow together; the same index must mean the same joint in
            // both.
            skin.joints.push_back(it->second);
            skin.inverse_bind.push_back(inverse_bind);
            for (unsigned w = 0; w < bone->mNumWeights && bone->mWeights; ++w) {
                const aiVertexWeight& vw = bone->mWeights[w];
                // Written as !(weight > 0) so that a NaN is dropped together with zero and
                // negative weights.
                if (vw.mVertexId >= m.mNumVertices || !(vw.mWeight > 0.0f) || !std::isfinite(vw.mWeight))
                    continue;
                MeshVertex& v = mesh.vertices[p.first_vertex + vw.mVertexId];
                // Finds the weakest of the four slots and replaces it if the new weight is
                // stronger. With 0.4, 0.3, 0.2 and 0.05 held, a weight of 0.1 takes the last slot
                // and one of 0.04 is dropped.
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
        // The weights must add up to 1, because skinning sums the weighted positions without
        // dividing. Weights of 0.6 and 0.2 have the sum 0.8 and become 0.75 and 0.25.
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
        // The size before the push is the index of the skin about to be added. Each skinned part
        // gets a skin of its own.
        mesh.parts[p.part].skin = static_cast<int>(mesh.skins.size());
        mesh.skins.push_back(std::move(skin));
    }

    // -----------------------------------------------------------------------
    // [SECTION] Clips

    template <class Key, class Value, class Convert>
    static void keys(const Key* in, unsigned count, double ticks_per_second, std::vector<float>& times, std::vector<Value>& values, Convert convert)
    {
        // A null key array counts as no keys. Times and values are pushed in pairs or not at all,
        // so the two lists keep the same length.
        for (unsigned i = 0; in && i < count; ++i) {
            // Key times come in ticks: at 1000 ticks per second, a key at 1500 lies at 1.5
            // seconds.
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
            // Without a usable rate 25 ticks per second are assumed; dividing by 0 would make the
            // key times infinite or NaN, and keys() would drop them all.
            const double tps = anim->mTicksPerSecond > 0.0 && std::isfinite(anim->mTicksPerSecond) ? anim->mTicksPerSecond : 25.0;
            for (unsigned c = 0; c < anim->mNumChannels; ++c) {
                const aiNodeAnim* na = anim->mChannels[c];
                if (!na)
                    continue;
                // A channel for a node that is not in the map has nothing to move and is left out.
                // The clip itself is added even if no channel remains.
                auto it = node_by_name.find(std::string_view(na->mNodeName.C_Str()));
                if (it == node_by_name.end())
                    continue;
                MeshChannel ch;
                ch.node = it->second;
                // Translation, rotation and scale each keep their own times, so their key counts
                // may differ within a channel.
                keys(na->mPositionKeys, na->mNumPositionKeys, tps, ch.translation_times, ch.translations, [](const aiVector3D& v) { return to_glm(v); });
                keys(na->mRotationKeys, na->mNumRotationKeys, tps, ch.rotation_times, ch.rotations,
                     [](const aiQuaternion& q) { return glm::normalize(to_glm(q)); });
                keys(na->mScalingKeys, na->mNumScalingKeys, tps, ch.scale_times, ch.scales, [](const aiVector3D& v) { return to_glm(v); });
                // Times rise within a list, so its last entry is its largest. With translation
                // ending at 1.2 seconds and rotation at 2.0, the clip lasts 2.0.
                for (auto* times : {&ch.translation_times, &ch.rotation_times, &ch.scale_times})
                    if (!times->empty())
                        clip.duration = std::max(clip.duration, times->back());
                clip.channels.push_back(std::move(ch));
            }
            mesh.clips.push_back(std::move(clip));
        }
    }
};

// Measures the model as posed without a clip, so the box covers where vertices end up and not
// their raw positions. Needs nodes, parts and skins complete, with weights already normalised by
// add_skin.
void compute_bounds(Mesh& mesh)
{
    std::vector<glm::mat4> nodes;
    mesh.pose(nullptr, 0.0f, nodes);
    std::vector<std::vector<glm::mat4>> joints(mesh.skins.size());
    for (size_t s = 0; s < mesh.skins.size(); ++s)
        mesh.joint_matrices(static_cast<int>(s), nodes, joints[s]);
    // Starts with the limits swapped, so the first vertex sets both corners.
    mesh.bounds.min = glm::vec3(std::numeric_limits<float>::max());
    mesh.bounds.max = glm::vec3(std::numeric_limits<float>::lowest());
    for (auto& part : mesh.parts) {
        // Goes through the indices and not the vertex list, so only vertices that some triangle
        // uses widen the box.
        for (uint32_t i = part.first_index; i < part.first_index + part.index_count; ++i) {
            const MeshVertex& v = mesh.vertices[mesh.indices[i]];
            glm::vec4 p(v.position, 1.0f);
            glm::vec3 at;
            // A skinned vertex is placed by its joints alone and its part's node is not applied; a
            // rigid one is placed by that node.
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
    // Nothing a file holds may escape as an exception: whatever is thrown is the
    // file's problem, and the mesh is left empty.
    std::string why;
    // read() fills the mesh in place, so a failure halfway may leave materials, nodes or parts
    // behind. The clear() below removes them, warnings included.
    try {
        why = read(file, resource_root);
    } catch (const std::exception& e) {
        why = std::string("cannot be read (") + e.what() + ")";
    } catch (...) {
        why = "cannot be read";
    }
    if (!why.empty())
        clear();
    return why;
}

void Mesh::clear()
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
}

std::string Mesh::read(const std::filesystem::path& file, const std::filesystem::path& resource_root)
{
    // Loading into a mesh that already holds a model replaces it; the steps below only append.
    clear();

    std::error_code ec;
    const std::filesystem::path path = std::filesystem::absolute(file, ec).lexically_normal();
    if (ec)
        return "cannot be read";
    // Settled before anything of the file is opened.
    if (!inside(path, resource_root))
        return "lies outside the content folder";
    // The check reads the file on its own and keeps nothing; the importer then reads it again
    // through GuardedIO.
    if (std::string why = StructureCheck(path, resource_root).run(); !why.empty())
        return why;

    // Owns the scene it returns, so everything the mesh needs is copied out before this function
    // ends.
    Assimp::Importer importer;
    auto* io = new GuardedIO(resource_root); // owned by the importer
    importer.SetIOHandler(io);
    // Keep points and lines out of the triangle lists.
    importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, aiPrimitiveType_POINT | aiPrimitiveType_LINE);
    // add_part and add_skin lean on these: faces are split into triangles, meshes are split by
    // primitive type so the setting above can remove points and lines, missing normals are made,
    // and influences are limited per vertex. Image rows are counted from the top, hence the
    // flipped texture coordinates.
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
    // Asked before the scene is looked at: the importer may fail with a vaguer message, or go on
    // without the file, and in both cases the refused path is the better answer.
    if (!io->refused().empty())
        return "names a file outside the content folder (" + io->refused() + ")";
    if (!scene || !scene->mRootNode || (scene->mFlags & AI_SCENE_FLAGS_INCOMPLETE)) {
        std::string why = importer.GetErrorString();
        return why.empty() ? "not a readable glTF file" : "not a readable glTF file (" + why + ")";
    }

    std::vector<std::string> warnings;
    const std::filesystem::path dir = path.parent_path();
    // Must come before the nodes, because add_part compares material indices with the length of
    // this list. A null material still gets a default entry, or the indices after it would shift.
    for (unsigned i = 0; i < scene->mNumMaterials; ++i)
        if (scene->mMaterials[i])
            materials.push_back(read_material(*scene, *scene->mMaterials[i], dir, resource_root, warnings));
        else
            materials.emplace_back();
    Reader reader{*this, *scene, {}, {}, {}};
    reader.add_nodes(*scene->mRootNode, -1);
    if (!reader.error.empty())
        return reader.error;
    // Only now are all node names known; a bone may name a node that was walked after the part it
    // moves.
    for (auto& p : reader.pending)
        reader.add_skin(p);
    reader.add_clips();
    compute_bounds(*this);
    // Handed over last, so warnings are kept only for a mesh that loaded.
    m_warnings = std::move(warnings);
    return {};
}

} // namespace engine

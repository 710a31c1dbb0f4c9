// Models as data assets: a glTF file's nodes, parts, materials, skins and clips,
// posed at a time; a name resolves once and is shared; bad files and names that
// leave the content folder are clear errors and draw as a box.
#include "engine/media/animation.h"
#include "engine/media/animator.h"
#include "engine/media/mesh.h"
#include "engine/media/renderer.h"
#include "tests/support/harness.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

const std::filesystem::path fixtures = test::source_root() / "tests/fixtures/mesh";
// Built from fixtures, so it has to stay below it: globals in one file are initialised in the
// order they are written.
const std::filesystem::path models = fixtures / "resources/Models";

// Compares each axis on its own with a tolerance of 1e-4, enough to absorb float rounding from
// chained matrices.
void expect_near(glm::vec3 got, glm::vec3 want, const std::string& what)
{
    EXPECT_NEAR(got.x, want.x, 1e-4f) << what;
    EXPECT_NEAR(got.y, want.y, 1e-4f) << what;
    EXPECT_NEAR(got.z, want.z, 1e-4f) << what;
}

// glm stores matrices by column, and the fourth column holds the translation.
glm::vec3 origin_of(const glm::mat4& m) { return glm::vec3(m[3]); }
// w = 1 makes the translation count. Where the tests turn a direction they multiply with w = 0
// instead, which drops it.
glm::vec3 apply(const glm::mat4& m, glm::vec3 p) { return glm::vec3(m * glm::vec4(p, 1.0f)); }

// Opened in binary mode because it also reads PNG data, which must not be changed by newline
// translation.
std::string read_text(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Packs three bytes into 24 bits and writes them as four 6-bit digits, with '=' for digits that
// have no byte behind them. The single byte 'M' (77) gives digits 19 and 16, so the result is
// "TQ==".
std::string base64(const std::string& bytes)
{
    static const char* digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // The cast through uint8_t comes first because char may be signed: a byte such as 0x89
        // would otherwise be widened with ones and spoil the other digits.
        uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
        if (i + 1 < bytes.size())
            v |= uint32_t(uint8_t(bytes[i + 1])) << 8;
        if (i + 2 < bytes.size())
            v |= uint32_t(uint8_t(bytes[i + 2]));
        out += digits[(v >> 18) & 63];
        out += digits[(v >> 12) & 63];
        out += i + 1 < bytes.size() ? digits[(v >> 6) & 63] : '=';
        out += i + 2 < bytes.size() ? digits[v & 63] : '=';
    }
    return out;
}

void write_text(const std::filesystem::path& file, const std::string& text)
{
    std::filesystem::create_directories(file.parent_path());
    // The stream is a temporary, so the file is flushed and closed by the end of this statement
    // and can be loaded right after.
    std::ofstream(file) << text;
}

// Holds the checks that the text and the binary form of the model share. A failed ASSERT leaves
// only this function, so the caller still goes on to the second file.
void expect_two_parts(const std::filesystem::path& file)
{
    SCOPED_TRACE(file.filename().string());
    engine::Mesh mesh;
    // An empty string means success. The second argument is the content folder that the file and
    // whatever it refers to must lie in.
    ASSERT_EQ(mesh.load_file(file, fixtures / "resources"), "");
    const int body = mesh.find_node("Body"), head = mesh.find_node("Head");
    // Rules out -1 before the indices are cast to size_t below, where it would become a huge
    // number.
    ASSERT_GE(body, 0);
    ASSERT_GT(head, body);
    EXPECT_EQ(mesh.nodes[size_t(head)].parent, body);
    // The rest position is relative to the parent: with Body at y 1, the head stands at y 1.5 and
    // z 1 in the model.
    expect_near(mesh.nodes[size_t(head)].translation, {0, 0.5f, 1}, "head's rest position");
    EXPECT_EQ(mesh.find_node("Tail"), -1);

    // One part per node carrying the triangle, both in the one material.
    ASSERT_EQ(mesh.parts.size(), 2u);
    for (auto& part : mesh.parts) {
        EXPECT_EQ(part.index_count, 3u);
        EXPECT_EQ(part.skin, -1);
        // -1 would mean no material, so this is checked before it is used as an index.
        ASSERT_GE(part.material, 0);
        const engine::MeshMaterial& m = mesh.materials[size_t(part.material)];
        EXPECT_EQ(m.name, "Coat");
        EXPECT_NEAR(m.base_color.r, 0.8f, 1e-5f);
        EXPECT_NEAR(m.base_color.g, 0.4f, 1e-5f);
        EXPECT_NEAR(m.base_color.b, 0.1f, 1e-5f);
        EXPECT_NEAR(m.roughness, 0.9f, 1e-5f);
        EXPECT_FALSE(m.has_texture());
        for (uint32_t i = part.first_index; i < part.first_index + part.index_count; ++i)
            ASSERT_LT(mesh.indices[i], mesh.vertices.size());
    }
    // The parts share the triangle and the material, so the node is what places them apart.
    EXPECT_NE(mesh.parts[0].node, mesh.parts[1].node);
    expect_near(mesh.vertices[mesh.indices[0]].normal, {0, 0, 1}, "normal");

    // The triangle on the body (at y 1) and on the head (at y 1.5, z 1), bind pose.
    expect_near(mesh.bounds.min, {0, 1, 0}, "bounds min");
    // The bounds include the node positions. The triangle is 1 high: on the body it reaches y 1 +
    // 1 = 2 and on the head 1.5 + 1 = 2.5, and z = 1 comes from the head alone.
    expect_near(mesh.bounds.max, {1, 2.5f, 1}, "bounds max");
    ASSERT_EQ(mesh.clips.size(), 1u);
    // The result points into mesh.clips, so it is good only as long as that list is not changed.
    EXPECT_EQ(mesh.find_clip("Walk"), &mesh.clips[0]);
    EXPECT_NEAR(mesh.clips[0].duration, 2.0f, 1e-5f);
    EXPECT_EQ(mesh.find_clip("Death"), nullptr);
}

TEST(Mesh, ReadsNodesPartsMaterialsAndBoundsFromGltfAndGlb)
{
    expect_two_parts(models / "two_parts.gltf");
    expect_two_parts(models / "two_parts.glb");
}

TEST(Mesh, PosesNodesAtClipTimes)
{
    engine::Mesh mesh;
    ASSERT_EQ(mesh.load_file(models / "two_parts.gltf", fixtures / "resources"), "");
    const auto body = size_t(mesh.find_node("Body")), head = size_t(mesh.find_node("Head"));
    const engine::MeshClip* walk = mesh.find_clip("Walk");
    ASSERT_NE(walk, nullptr);
    // The body rises from 1 to 2 m and back over 2 s; the head turns 90 degrees
    // about Y over the first second and holds.
    struct Case {
        // Times before the start or past the end are held at the nearer end: -1 s gives the pose
        // of 0 s, and 5 s that of 2 s. Wrapping a looping clip is therefore not pose()'s job;
        // mesh_playback() does it.
        float time;
        float body_y;
        float head_turn;
    } cases[] = {{0.0f, 1.0f, 0.0f}, {0.5f, 1.5f, 45.0f}, {1.0f, 2.0f, 90.0f}, {1.5f, 1.5f, 90.0f},
                 {2.0f, 1.0f, 90.0f}, {5.0f, 1.0f, 90.0f}, {-1.0f, 1.0f, 0.0f}};
    // One buffer for all cases: pose() has to size it and fill it anew each time, with one matrix
    // per node.
    std::vector<glm::mat4> nodes;
    for (auto& c : cases) {
        const std::string at = "at " + std::to_string(c.time) + " s";
        mesh.pose(walk, c.time, nodes);
        ASSERT_EQ(nodes.size(), mesh.nodes.size());
        expect_near(origin_of(nodes[body]), {0, c.body_y, 0}, "body " + at);
        // The head keeps its offset from the body; its forward (+Z) turns toward +X.
        expect_near(origin_of(nodes[head]), {0, c.body_y + 0.5f, 1}, "head " + at);
        const float a = glm::radians(c.head_turn);
        // A turn by a about Y takes (0, 0, 1) to (sin a, 0, cos a); at 45 degrees that is about
        // (0.707, 0, 0.707).
        expect_near(glm::vec3(nodes[head] * glm::vec4(0, 0, 1, 0)), {std::sin(a), 0, std::cos(a)}, "head forward " + at);
    }
    // No clip: the bind pose.
    mesh.pose(nullptr, 1.0f, nodes);
    // Without a clip the time passed in, 1 s here, has no effect.
    expect_near(origin_of(nodes[body]), {0, 1, 0}, "bind body");
    expect_near(glm::vec3(nodes[head] * glm::vec4(0, 0, 1, 0)), {0, 0, 1}, "bind head forward");
}

TEST(Mesh, SkinnedPartsBendWithTheirJoints)
{
    engine::Mesh mesh;
    ASSERT_EQ(mesh.load_file(models / "skinned.gltf", fixtures / "resources"), "");
    ASSERT_EQ(mesh.parts.size(), 1u);
    const engine::MeshPart& part = mesh.parts[0];
    ASSERT_EQ(part.skin, 0);
    ASSERT_EQ(mesh.skins.size(), 1u);
    const engine::MeshSkin& skin = mesh.skins[0];
    ASSERT_EQ(skin.joints.size(), 2u);
    std::vector<std::string> names;
    for (int j : skin.joints)
        names.push_back(mesh.nodes[size_t(j)].name);
    // Joint order is the vertices' joint numbering: find the tip's slot.
    const auto tip_slot = size_t(std::find(names.begin(), names.end(), "Tip") - names.begin());
    // If no joint were called Tip, find() would return the end and the slot would be 2, so this
    // check covers that too. It also makes 1 - tip_slot below the other joint's slot.
    ASSERT_LT(tip_slot, 2u);
    // Weights sum to one on every vertex.
    for (auto& v : mesh.vertices)
        EXPECT_NEAR(v.weights.x + v.weights.y + v.weights.z + v.weights.w, 1.0f, 1e-5f);
    expect_near(mesh.bounds.min, {0, 0, 0}, "bind bounds min");
    expect_near(mesh.bounds.max, {0.2f, 2, 0}, "bind bounds max");

    std::vector<glm::mat4> nodes, joints;
    // At bind, every joint matrix is the identity: skinned vertices stay where they are.
    mesh.pose(nullptr, 0.0f, nodes);
    // Needs the node matrices of the pose just made. A joint matrix carries a vertex from its bind
    // position to the posed one, so each new pose needs this call again.
    mesh.joint_matrices(part.skin, nodes, joints);
    ASSERT_EQ(joints.size(), 2u);
    for (auto& j : joints)
        expect_near(apply(j, {0.3f, 2, 0}), {0.3f, 2, 0}, "bind joint");
    // Bent a right angle about Z at the tip (1 m up): the top of the strip swings to -X.
    mesh.pose(mesh.find_clip("Bend"), 1.0f, nodes);
    mesh.joint_matrices(part.skin, nodes, joints);
    // The vertex is 1 m above the tip's pivot at (0, 1, 0). A quarter turn about Z takes that
    // offset from (0, 1) to (-1, 0), which gives (-1, 1, 0).
    expect_near(apply(joints[tip_slot], {0, 2, 0}), {-1, 1, 0}, "tip-weighted vertex");
    // The root does not move in this clip, so its matrix leaves the bottom of the strip in place.
    expect_near(apply(joints[1 - tip_slot], {0.2f, 0, 0}), {0.2f, 0, 0}, "root-weighted vertex");
    // Halfway (45 degrees).
    mesh.pose(mesh.find_clip("Bend"), 0.5f, nodes);
    mesh.joint_matrices(part.skin, nodes, joints);
    const float h = std::sqrt(0.5f);
    // At 45 degrees the offset (0, 1) becomes (-0.707, 0.707), and adding the pivot's height gives
    // y of about 1.707.
    expect_near(apply(joints[tip_slot], {0, 2, 0}), {-h, 1 + h, 0}, "tip-weighted vertex at 45 degrees");
    // A skin that does not exist gives no joints.
    mesh.joint_matrices(3, nodes, joints);
    // The list still held two matrices from the call before, so a bad skin number has to clear it
    // and not just return.
    EXPECT_TRUE(joints.empty());
}

TEST(Mesh, BadFilesAreClearErrorsAndLeaveTheMeshEmpty)
{
    const std::filesystem::path root = fixtures / "resources";
    // The last two cases are the same file, once by its plain path and once through "..": the
    // folder check has to work on where a path leads and not on how it is spelled.
    struct Case {
        std::filesystem::path file;
        std::string error;
    } cases[] = {
        {models / "Nowhere.glb", "cannot be read"},
        {models / "Words.glb", "not a glTF binary file"},
        {models / "Cut.glb", "the file is cut short"},
        {fixtures / "make_fixtures.py", "lies outside the content folder"},
        {root / "../make_fixtures.py", "lies outside the content folder"},
    };
    for (auto& c : cases) {
        engine::Mesh mesh;
        const std::string error = mesh.load_file(c.file, root);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.file << ": " << error;
        // A failed load must leave nothing half read, since code that uses the mesh goes by these
        // lists.
        EXPECT_TRUE(mesh.vertices.empty() && mesh.parts.empty() && mesh.nodes.empty() && mesh.clips.empty()) << c.file;
    }
}

TEST(Mesh, TexturesAndBuffersComeFromTheFileOrBesideItNeverFromOutsideTheContentFolder)
{
    // A .gltf whose buffer or texture points outside the resource folder.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("mesh_escape_" + std::to_string(::getpid()));
    // The process id in the name keeps parallel test runs apart. Leftovers of an earlier run with
    // the same id are removed first.
    std::filesystem::remove_all(dir);
    const std::string good = read_text(models / "two_parts.gltf");
    // dir/res plays the content folder and secret.png lies one level above it, so a model in
    // res/Models reaches it as ../../secret.png.
    std::filesystem::create_directories(dir / "res/Models");
    // The file exists and is a readable PNG, so a refusal cannot be put down to a missing or
    // broken image.
    std::filesystem::copy_file(test::source_root() / "content/resources/Sprites/pause.png", dir / "secret.png", std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(test::source_root() / "content/resources/Sprites/pause.png", dir / "res/Models/coat.png", std::filesystem::copy_options::overwrite_existing);

    // The buffer: its base64 data replaced by a file above the resource folder.
    std::string buffer_escape = good;
    const size_t uri = buffer_escape.find("data:application/octet-stream;base64,");
    ASSERT_NE(uri, std::string::npos);
    // Replaces the text from the start of the data address up to its closing quote, which leaves
    // the rest of the JSON valid.
    buffer_escape.replace(uri, buffer_escape.find('"', uri) - uri, "../../secret.png");
    write_text(dir / "res/Models/buffer.gltf", buffer_escape);
    // Used for the loads below as well, so each one also has to replace the materials, parts and
    // warnings of the one before.
    engine::Mesh mesh;
    const std::string error = mesh.load_file(dir / "res/Models/buffer.gltf", dir / "res");
    EXPECT_NE(error.find("outside the content folder"), std::string::npos) << error;
    EXPECT_TRUE(mesh.parts.empty());

    // Textures: one beside the model is read, one outside is refused with a warning
    // and the material keeps its base colour.
    auto with_texture = [&](const std::string& image_uri) {
        std::string text = good;
        const std::string color = "\"baseColorFactor\"";
        // Puts the texture in front of the colour, inside the same material, so the colour is
        // there to fall back on.
        text.replace(text.find(color), color.size(), "\"baseColorTexture\": {\"index\": 0}, " + color);
        // The last '}' closes the root object, so the texture and image lists are added as its
        // final members.
        text.replace(text.rfind('}'), 1, ", \"textures\": [{\"source\": 0}], \"images\": [{\"uri\": \"" + image_uri + "\"}]}");
        return text;
    };
    write_text(dir / "res/Models/inside.gltf", with_texture("coat.png"));
    ASSERT_EQ(mesh.load_file(dir / "res/Models/inside.gltf", dir / "res"), "");
    ASSERT_FALSE(mesh.materials.empty());
    EXPECT_TRUE(mesh.materials[0].has_texture());
    // The source is given relative to the content folder, not to the model that named it.
    EXPECT_EQ(mesh.materials[0].texture_source, "Models/coat.png");
    EXPECT_EQ(mesh.materials[0].texture.width, 128);
    EXPECT_TRUE(mesh.warnings().empty());

    // An image inside the file itself.
    write_text(dir / "res/Models/embedded.gltf", with_texture("data:image/png;base64," + base64(read_text(dir / "secret.png"))));
    ASSERT_EQ(mesh.load_file(dir / "res/Models/embedded.gltf", dir / "res"), "");
    EXPECT_TRUE(mesh.materials[0].has_texture());
    // An image inside the file has no path of its own, so a fixed word stands in its place.
    EXPECT_EQ(mesh.materials[0].texture_source, "embedded");
    EXPECT_EQ(mesh.materials[0].texture.width, 128);

    write_text(dir / "res/Models/outside.gltf", with_texture("../../secret.png"));
    // Unlike the buffer, a refused texture does not fail the load: the geometry is complete
    // without it, so both parts stay and one warning is left.
    ASSERT_EQ(mesh.load_file(dir / "res/Models/outside.gltf", dir / "res"), "");
    EXPECT_FALSE(mesh.materials[0].has_texture());
    EXPECT_NEAR(mesh.materials[0].base_color.r, 0.8f, 1e-5f);
    ASSERT_EQ(mesh.warnings().size(), 1u);
    EXPECT_NE(mesh.warnings()[0].find("outside the content folder"), std::string::npos) << mesh.warnings()[0];
    EXPECT_EQ(mesh.parts.size(), 2u);
    std::filesystem::remove_all(dir);
}

TEST(Mesh, ReferencesAndSizesAreCheckedBeforeTheImporterTrustsThem)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / ("mesh_structure_" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    const std::string good = read_text(models / "skinned.gltf");
    // Each case breaks one thing in a good file by swapping a piece of its text. The pieces
    // include the fixture's exact spacing and line breaks, so a fixture written in another layout
    // needs this table updated.
    struct Case {
        const char* what;
        std::string from, to;
        const char* error;
    } cases[] = {
        {"a skin without inverse bind matrices", ",\n   \"inverseBindMatrices\": 5", "", "skins[0] has no inverseBindMatrices"},
        {"a node that is its own ancestor", "\"name\": \"Tip\",", "\"name\": \"Tip\", \"children\": [0],", "is its own ancestor"},
        {"an accessor past its data", "\"count\": 6,", "\"count\": 600,", "runs past the end of its bufferView"},
        {"a channel without its sampler", "\"sampler\": 0,", "\"sampler\": 7,", "animations[0].channels[0].sampler (7) names nothing"},
        {"vertices naming a joint the skin lacks", "\"joints\": [\n    0,\n    1\n   ]", "\"joints\": [0]", "names joint 1 of a skin with 1"},
        {"another glTF version", "\"version\": \"2.0\"", "\"version\": \"1.0\"", "not a glTF 2.0 file"},
        {"extras nested 3,000,000 lists deep", "\"version\": \"2.0\"",
         "\"version\": \"2.0\", \"extras\": " + std::string(3000000, '[') + std::string(3000000, ']'), "nested deeper than 256 levels"},
    };
    for (auto& c : cases) {
        std::string text = good;
        const size_t at = text.find(c.from);
        // A piece that is not found would leave the file intact and the case would test nothing,
        // so this stops with the case's name.
        ASSERT_NE(at, std::string::npos) << c.what;
        text.replace(at, c.from.size(), c.to);
        // Each case overwrites the same file, and the mesh below is new each time, so nothing
        // carries over between cases.
        write_text(dir / "Models/bad.gltf", text);
        engine::Mesh mesh;
        const std::string error = mesh.load_file(dir / "Models/bad.gltf", dir);
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
        // The checks have to come before anything is built: a refused file leaves no parts.
        EXPECT_TRUE(mesh.parts.empty()) << c.what;
    }
    std::filesystem::remove_all(dir);
}

TEST(Mesh, BuiltInShapesAreClosedAndSized)
{
    struct Case {
        const char* name;
        glm::vec3 min, max;
    } cases[] = {{"Box", glm::vec3(-0.5f), glm::vec3(0.5f)},
                 {"Sphere", glm::vec3(-0.5f), glm::vec3(0.5f)},
                 {"Cylinder", {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
                 {"Quad", {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}}};
    for (auto& c : cases) {
        // Compared by address in later tests, so a name must give the same shared shape each time.
        const engine::Mesh* m = engine::Mesh::builtin(c.name);
        ASSERT_NE(m, nullptr) << c.name;
        expect_near(m->bounds.min, c.min, c.name);
        expect_near(m->bounds.max, c.max, c.name);
        ASSERT_EQ(m->parts.size(), 1u);
        // One part covers the whole index list, so the triangle loop below needs no part offsets.
        EXPECT_EQ(m->parts[0].index_count, m->indices.size());
        // Every triangle winds counter-clockwise seen from the side its normals face.
        for (size_t i = 0; i + 2 < m->indices.size(); i += 3) {
            const auto& a = m->vertices[m->indices[i]];
            const auto& b = m->vertices[m->indices[i + 1]];
            const auto& d = m->vertices[m->indices[i + 2]];
            // For counter-clockwise corners this cross product points at the viewer: (1, 0, 0) x
            // (0, 1, 0) = (0, 0, 1). It must therefore agree with the sum of the corner normals.
            const glm::vec3 face = glm::cross(b.position - a.position, d.position - a.position);
            // A triangle with next to no area has no usable direction, so it is passed over.
            if (glm::length(face) > 1e-7f) {
                EXPECT_GT(glm::dot(face, a.normal + b.normal + d.normal), 0.0f) << c.name << " triangle " << i / 3;
            }
        }
    }
    // Only the bare shape names are built in; the same word behind a folder is not.
    EXPECT_EQ(engine::Mesh::builtin("Models/Box"), nullptr);
}

TEST(Mesh, ANameResolvesThroughTheContentLibraryOnceAndBadNamesDrawAsABox)
{
    auto game = test::Harness::boot({.content = "tests/fixtures/mesh"});
    const engine::Mesh* mesh = engine::Mesh::find("Models/two_parts");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->resource_path(), "Models/two_parts");
    // The same address, not just an equal mesh: the second lookup must give back the model already
    // loaded.
    EXPECT_EQ(engine::Mesh::find("Models/two_parts"), mesh);
    EXPECT_EQ(engine::Mesh::find("Sphere"), engine::Mesh::builtin("Sphere"));
    // Checked before the bad names are used, so the errors counted later come from them alone.
    EXPECT_EQ(game.error_count(), 0u);

    struct Case {
        const char* name;
        const char* error;
    } cases[] = {{"Models/Nowhere", "no model 'Models/Nowhere' (resources/Models/Nowhere.glb or .gltf does not exist)"},
                 {"Models/Words", "model 'Models/Words' (resources/Models/Words.glb): not a glTF binary file"},
                 {"../mesh/resources/Models/two_parts", "is not a mesh name"},
                 {"/etc/passwd", "is not a mesh name"}};
    for (auto& c : cases) {
        engine::Renderer& renderer = game.engine().create_object("Thing").add_component<engine::Renderer>();
        renderer.mesh = c.name;
        // resolved_mesh() returns a reference and so needs something to draw: it gives the shared
        // Box where find() gives null.
        EXPECT_EQ(&renderer.resolved_mesh(), engine::Mesh::builtin("Box")) << c.name;
        EXPECT_TRUE(game.logged_error(c.error)) << c.name;
        // Reported once, however often it is asked for.
        const size_t errors = game.error_count();
        // Resolving the renderer's mesh has already reported this name, so asking again must
        // return null without another error.
        EXPECT_EQ(engine::Mesh::find(c.name), nullptr);
        EXPECT_EQ(game.error_count(), errors) << c.name;
    }
}

TEST(MeshPlayback, ShowsTheAnimatorsStateWhenTheModelHasItElseTheAnimationsClip)
{
    auto game = test::Harness::boot({.content = "tests/fixtures/mesh", .frame_time = 0.1});
    auto& animal = game.engine().create_object("Animal");
    // The renderer sits on a child, while the animation components are added to the parent, so
    // mesh_playback() has to look up the hierarchy.
    auto& model = game.engine().create_object("Model", &animal.transform());
    auto& renderer = model.add_component<engine::Renderer>();
    renderer.mesh = "Models/two_parts";
    const engine::Mesh& mesh = renderer.resolved_mesh();
    const engine::MeshClip* walk = mesh.find_clip("Walk");
    ASSERT_NE(walk, nullptr); // 2 s in the file
    // Nothing animates it yet: the bind pose.
    EXPECT_EQ(engine::mesh_playback(renderer).clip, nullptr);

    // The content's clip is 4 s long: its progress maps onto the file's 2 s, and a
    // looping clip wraps.
    auto& clips = animal.add_component<engine::Animation>();
    clips.clips = {{"Walk", 4.0f, true}, {"Death", 1.0f, false}};
    ASSERT_TRUE(clips.play("Walk"));
    // 10 frames are 1 s, a quarter of the content's 4 s clip, and a quarter of the file's 2 s is
    // 0.5 s.
    game.step(10);
    engine::MeshPlayback play = engine::mesh_playback(renderer);
    EXPECT_EQ(play.clip, walk);
    EXPECT_NEAR(play.time, 0.5f, 1e-3f);
    // 50 frames in all are 5 s, which wraps to 1 s into the loop and so gives 0.5 s again.
    game.step(40);
    EXPECT_NEAR(engine::mesh_playback(renderer).time, 0.5f, 1e-3f) << "5 s into a 4 s loop";

    // An animator on the parent wins when the model has a clip of its state's name;
    // a state the model lacks leaves the Animation's clip.
    auto& states = animal.add_component<engine::Animator>();
    // Move is a state the model has no clip for, while Walk exists in both but with a length of 8
    // s here, so the time shows which component was followed.
    states.states = {{"Move", 1.0f, true, ""}, {"Walk", 8.0f, false, ""}};
    states.default_state = "Move";
    game.step();
    // The Animation is at 5.1 s, or 1.1 s into its loop: 1.1 / 4 * 2 = 0.55 s.
    EXPECT_NEAR(engine::mesh_playback(renderer).time, 0.55f, 1e-3f) << "still the Animation's Walk";
    ASSERT_TRUE(states.play("Walk"));
    game.step(20);
    play = engine::mesh_playback(renderer);
    EXPECT_EQ(play.clip, walk);
    // 2 / 8 * 2 = 0.5 s. The Animation has run on to 7.1 s and would give 3.1 / 4 * 2 = 1.55 s, so
    // the two cannot be mixed up.
    EXPECT_NEAR(play.time, 0.5f, 1e-3f) << "2 s into the animator's 8 s state";
    game.engine().destroy(states);
    // Lets a frame pass after destroy(), so that the Animation alone decides again.
    game.step();

    // A clip the model lacks, or none playing: the bind pose.
    ASSERT_TRUE(clips.play("Death"));
    EXPECT_EQ(engine::mesh_playback(renderer).clip, nullptr);
    clips.stop();
    EXPECT_EQ(engine::mesh_playback(renderer).clip, nullptr);
}

TEST(MeshPlayback, AFinishedClipHoldsItsEnd)
{
    auto game = test::Harness::boot({.content = "tests/fixtures/mesh", .frame_time = 0.1});
    auto& animal = game.engine().create_object("Animal");
    auto& renderer = animal.add_component<engine::Renderer>();
    renderer.mesh = "Models/two_parts";
    auto& clips = animal.add_component<engine::Animation>();
    clips.clips = {{"Walk", 1.0f, false}};
    ASSERT_TRUE(clips.play("Walk"));
    // 3 s against a clip of 1 s that does not loop: it is long over, and its progress stays at the
    // full length, which maps onto the file's 2 s.
    game.step(30);
    EXPECT_FALSE(clips.is_playing());
    engine::MeshPlayback play = engine::mesh_playback(renderer);
    ASSERT_NE(play.clip, nullptr);
    EXPECT_NEAR(play.time, play.clip->duration, 1e-4f);
    clips.set_enabled(false);
    game.step(5);
    // Switching the component off must not drop the pose: the finished clip is still shown at its
    // end.
    EXPECT_NEAR(engine::mesh_playback(renderer).time, play.clip->duration, 1e-4f);
}

TEST(MeshContentCheck, ReportsMissingModelsAndClipsTheObjectCannotPlay)
{
    auto game = test::Harness::boot({.content = "tests/fixtures/mesh"});
    // Checks the content as files: no scene is loaded by this test before the call.
    const auto errors = game.content()->check();
    // Names are compared with case: Beast has a clip 'run', which serves neither its controller
    // asking for 'Run' nor a model that only knows Walk.
    struct Case {
        const char* object;
        const char* field;
        const char* message;
    } cases[] = {
        {"Ghost", "Renderer.mesh", "no model 'Models/Nowhere'"},
        {"Words", "Renderer.mesh", "not a glTF binary file"},
        {"Escape", "Renderer.mesh", "'../../secret' is not a mesh name"},
        {"Walker", "Animation.clips", "clip 'Run' is not in the model 'Models/two_parts' of Walker (its clips: Walk)"},
        {"Beast", "Animation.clips", "clip 'run' is not in the model 'Models/two_parts' of Beast/Model"},
        {"Trotter", "Animation.clip", "no clip 'Trot' among the Animation's clips (Walk)"},
        {"Beast", "AnimalController.Run", "no clip 'Run' in the Animation of Beast (its clips: Walk, run)"},
        {"Beast", "AnimalController.Death", "no clip 'Death' in the Animation of Beast"},
        {"Beast", "AnimalController.Attack", "no clip or state 'Bite' that the object can play"},
    };
    for (auto& c : cases) {
        // File, object and field must match exactly, while the message only has to contain the
        // given text, so the order of the errors does not matter.
        bool found = false;
        for (auto& e : errors)
            found = found || (e.file == "scenes/Field.json" && e.object_path == c.object && e.field == c.field &&
                              e.message.find(c.message) != std::string::npos);
        EXPECT_TRUE(found) << c.object << " " << c.field << ": " << c.message;
    }
    // Built-in shapes, a renderer without a mesh, the animator's Death state and a
    // controller whose clips all exist ("Calm") are no problem.
    EXPECT_EQ(errors.size(), std::size(cases));
    for (auto& e : errors)
        EXPECT_NE(e.object_path, "Calm") << e.to_string();
}

} // namespace

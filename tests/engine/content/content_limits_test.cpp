// What the content loader refuses: text nested too deeply, objects nested too
// deeply, numbers their field cannot hold, paths that lead out of the content folder;
// and that every such problem is one clear error, reported once.
#include "engine/content/content_library.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "engine/json/json.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <random>

namespace {

// The underlying type sets the range the loader accepts: as a uint8_t the field takes 0 to 255, so
// 256 and -1 are refused, while the number 1 arrives as Large.
enum class Size : uint8_t { Small, Large };

// One field for each kind of value whose range is tested, plus a text and an event. The initial
// values matter: a refused number must leave them as they are, and the tests compare against them.
class Gauge : public engine::Behaviour {
public:
    int count = 0;
    uint32_t mask = 0;
    int64_t big = 0;
    float speed = 0.0f;
    double precise = 0.0;
    Size size = Size::Small;
    glm::vec3 offset{0.0f};
    engine::Color tint;
    std::string text;
    engine::Event on_change;
    // The "arg" of a binding is checked against this int parameter, so 3000000000 is refused there
    // just as it is for count.
    void Set(int value) { count = value; }
};

ENGINE_ENUM(Size, "Limits.Size", {"Small", Size::Small}, {"Large", Size::Large});
ENGINE_REGISTER(Gauge, "Limits.Gauge")
{
    r.field("count", &Gauge::count);
    r.field("mask", &Gauge::mask);
    r.field("big", &Gauge::big);
    r.field("speed", &Gauge::speed);
    r.field("precise", &Gauge::precise);
    r.field("size", &Gauge::size);
    r.field("offset", &Gauge::offset);
    r.field("tint", &Gauge::tint);
    r.field("text", &Gauge::text);
    r.field("on_change", &Gauge::on_change);
    r.method("Set", &Gauge::Set);
}

// A content folder written by the test, removed with it.
class Folder {
public:
    Folder()
    {
        std::random_device seed;
        m_path = std::filesystem::temp_directory_path() / ("hunt-content-" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(m_path / "content" / "scenes");
        std::filesystem::create_directories(m_path / "content" / "resources");
    }
    // Each test declares its Folder before its Harness, so the engine is gone before the files
    // are. Symbolic links are removed as links, without following them to their targets.
    ~Folder() { std::filesystem::remove_all(m_path); }

    // The content root ("content" inside the folder, so that the folder itself is
    // outside it).
    std::filesystem::path root() const { return m_path / "content"; }
    std::filesystem::path outside() const { return m_path; }

    void write(const std::string& relative, const std::string& text) const { write_at(root() / relative, text); }
    static void write_at(const std::filesystem::path& file, const std::string& text)
    {
        std::filesystem::create_directories(file.parent_path());
        // The stream is a temporary: it is flushed and closed at the end of this statement, so the
        // file is complete before the engine opens it. Parent folders are made first because
        // opening a stream doesn't create them.
        std::ofstream(file, std::ios::binary) << text;
    }
    // Writes the build list, for one scene Deep as {"scenes": ["Deep"]}. Call it before boot,
    // since the library reads the list when it opens.
    void scenes(const std::vector<std::string>& names) const
    {
        engine::Json list = names;
        write("build.json", R"({"scenes": )" + list.dump() + "}");
    }

private:
    std::filesystem::path m_path;
};

test::Harness boot(const Folder& folder) { return test::Harness::boot({.content = folder.root().string(), .services = false}); }

// File, object and field must be equal; the message need only contain the text. Returning the
// number lets a caller tell a missing error (0) from one reported twice (2). An empty message is
// found in any text, so it counts whatever errors the field has.
size_t count_matching(const std::vector<engine::ContentError>& errors, const std::string& file, const std::string& object,
                      const std::string& field, const std::string& message)
{
    size_t n = 0;
    for (auto& e : errors)
        n += e.file == file && e.object_path == object && e.field == field && e.message.find(message) != std::string::npos;
    return n;
}

std::string dump_errors(const std::vector<engine::ContentError>& errors)
{
    std::string out;
    for (auto& e : errors)
        out += e.to_string() + "\n";
    return out;
}

// `levels` objects, each the only child of the one before: L1/L2/...; `innermost`
// adds keys to the last one.
std::string chain_of_objects(int levels, const std::string& innermost = "")
{
    // The loops open and close levels - 1 parents around the innermost object, so 1 gives a lone
    // object and 2 gives {"name": "L1", "children": [{"name": "L2"}]}. Each parent adds two levels
    // to the text, its object and its list: a scene of 70 objects nests 141 deep as text, still
    // under 256, so the limit on objects can be tested apart from the one on text.
    std::string text;
    for (int i = 1; i < levels; ++i)
        text += R"({"name": "L)" + std::to_string(i) + R"(", "children": [)";
    text += R"({"name": "L)" + std::to_string(levels) + "\"" + (innermost.empty() ? "" : ", " + innermost) + "}";
    for (int i = 1; i < levels; ++i)
        text += "]}";
    return text;
}

std::string path_of_chain(int levels)
{
    std::string path;
    for (int i = 1; i <= levels; ++i)
        path += (i > 1 ? "/L" : "L") + std::to_string(i);
    return path;
}

TEST(ContentLimits, TextNestedTooDeeplyIsOneErrorNotACrash)
{
    Folder folder;
    folder.scenes({"Deep"});
    // A scene whose children are 12,500 levels deep, and a template whose field value
    // is 100,000 nested lists: each is refused as a file, with where it went too deep.
    std::string scene = R"({"objects": [)" + chain_of_objects(12500) + "]}";
    folder.write("scenes/Deep.json", scene);
    folder.write("resources/Deep/Value.json",
                 R"({"name": "V", "components": [{"type": "Limits.Gauge", "text": )" + std::string(100000, '[') +
                     std::string(100000, ']') + "}]}");
    auto game = boot(folder);
    const auto errors = game.content()->check();
    EXPECT_EQ(count_matching(errors, "scenes/Deep.json", "", "", "nested deeper than 256 levels at line 1"), 1u) << dump_errors(errors);
    EXPECT_EQ(count_matching(errors, "resources/Deep/Value.json", "", "", "nested deeper than 256 levels"), 1u) << dump_errors(errors);
    EXPECT_EQ(errors.size(), 2u) << dump_errors(errors);

    game.expect_error("nested deeper than 256 levels");
    EXPECT_EQ(game.content()->parse_scene("Deep"), nullptr);
    EXPECT_FALSE(engine::instantiate("Deep/Value"));
}

TEST(ContentLimits, ObjectsNestedTooDeeplyAreCutAtTheLimitWithTheirPath)
{
    // The messages below spell this limit out as 64, so a change of the constant needs them
    // changed too.
    constexpr int limit = engine::ContentLibrary::max_object_depth;
    Folder folder;
    folder.scenes({"Tall", "Instances"});
    // Within the text's limit, but deeper than objects may nest.
    folder.write("scenes/Tall.json", R"({"objects": [)" + chain_of_objects(limit + 6) + "]}");
    // A template 40 levels tall is fine on its own and where it fits; placed 30 levels
    // down it would reach 70.
    folder.write("resources/Tower.json", chain_of_objects(40));
    folder.write("scenes/Instances.json", R"({"objects": [{"name": "Near", "template": "Tower"}, )" +
                                              chain_of_objects(30, R"("template": "Tower")") + "]}");
    // Templates instancing templates, 20 long.
    for (int i = 0; i < 20; ++i)
        folder.write("resources/Chain/T" + std::to_string(i) + ".json",
                     i < 19 ? R"({"template": "Chain/T)" + std::to_string(i + 1) + R"("})" : R"({"name": "End"})");

    auto game = boot(folder);
    const auto errors = game.content()->check();
    // The error is put on the deepest object that still fits, L64, and its children key. The six
    // objects below it bring no errors of their own, as the total of three shows.
    EXPECT_EQ(count_matching(errors, "scenes/Tall.json", path_of_chain(limit), "children", "nested deeper than 64 levels"), 1u)
        << dump_errors(errors);
    EXPECT_EQ(count_matching(errors, "scenes/Instances.json", path_of_chain(30), "template",
                             "template 'Tower' would nest objects 70 levels deep here, more than 64"),
              1u)
        << dump_errors(errors);
    // Counting from T0, T15 is the sixteenth template and the T16 it names the seventeenth, so the
    // error belongs to T15's file. The object there has no name of its own, and its path shows the
    // last part of the template's path instead.
    EXPECT_EQ(count_matching(errors, "resources/Chain/T15.json", "T16", "template", "is instanced 17 templates deep, more than 16"), 1u)
        << dump_errors(errors);
    EXPECT_EQ(errors.size(), 3u) << dump_errors(errors);

    // What is within the limit is built.
    game.expect_error("nested deeper than 64 levels");
    // Unlike text nested too deeply, objects nested too deeply don't cost the whole file: L1 to
    // L64 are built and L65 is left out.
    game.load_scene("Tall");
    EXPECT_NE(game.find(path_of_chain(limit)), nullptr);
    EXPECT_EQ(game.find(path_of_chain(limit + 1)), nullptr);
    game.expect_error("would nest objects 70 levels");
    game.load_scene("Instances");
    // The name beside the template replaces that of the tower's root, so its L1 is found as Near
    // while L2 and L3 keep their names.
    EXPECT_NE(game.find("Near/L2/L3"), nullptr);
}

TEST(ContentLimits, NumbersOutsideTheirFieldsRangeAreRefusedWithTheValue)
{
    struct Case {
        const char* field;
        // JSON text pasted into the scene as it stands, so the loader meets the exact spelling:
        // 3e2, a number one past the range of int64_t, or a list.
        const char* value;
        const char* error; // empty: accepted
    };
    // The position of a case names its object, Case0 to Case22, and the gauge(n) checks at the end
    // use these numbers, so a new case belongs at the end of the table. Whole numbers are tried at
    // the edges of their range: 2147483648 is one too many for count and -2147483648 just fits.
    // 3e2 is accepted because its value is whole, unlike 1.5.
    const Case cases[] = {
        {"count", "3e9", "expected a whole number from -2147483648 to 2147483647, got 3000000000.0"},
        {"count", "1e23", "expected a whole number from -2147483648 to 2147483647, got 9.99"},
        {"count", "2147483648", "got 2147483648"},
        {"count", "-2147483649", "got -2147483649"},
        {"count", "1.5", "got 1.5"},
        {"count", "-2147483648", ""},
        {"count", "3e2", ""},
        {"mask", "-1", "expected a whole number from 0 to 4294967295, got -1"},
        {"mask", "4294967296", "got 4294967296"},
        {"mask", "4294967295", ""},
        {"big", "9223372036854775808", "expected a whole number from -9223372036854775808 to 9223372036854775807"},
        {"big", "1e19", "got 1e+19"},
        {"big", "-9223372036854775808", ""},
        {"speed", "1e39", "expected a number from -3.4e38 to 3.4e38, got 1e+39"},
        {"speed", "-1e39", "got -1e+39"},
        {"speed", "1.7e308", "expected a number from -3.4e38 to 3.4e38, got 1.7e+308"},
        {"speed", "3.4e38", ""},
        {"precise", "1e300", ""},
        {"size", "256", "expected a whole number from 0 to 255, got 256"},
        {"size", "-1", "got -1"},
        {"size", "1", ""},
        {"offset", "[0, 1e39, 0]", "[1]: expected a number from -3.4e38 to 3.4e38, got 1e+39"},
        {"tint", "[1, 1, 1e39]", "[2]: expected a number from -3.4e38 to 3.4e38"},
    };
    Folder folder;
    folder.scenes({"Numbers"});
    std::string objects;
    // Each case gets an object of its own, so one refused value can't hide another. Case 6 becomes
    // {"name": "Case6", "components": [{"type": "Limits.Gauge", "count": 3e2}]}.
    for (size_t i = 0; i < std::size(cases); ++i)
        objects += std::string(i ? ", " : "") + R"({"name": "Case)" + std::to_string(i) + R"(", "components": [{"type": "Limits.Gauge", ")" +
                   cases[i].field + R"(": )" + cases[i].value + "}]}";
    // The object's own numbers: a layer that wraps to 0 in 32 bits, a position too far.
    objects += R"(, {"name": "Layered", "layer": 4294967296}, {"name": "Far", "position": [1e39, 0, 0]}, {"name": "Fine", "layer": 31})";
    // Arguments of event bindings are numbers of the method's type too.
    objects += R"(, {"name": "Caller", "components": [{"type": "Limits.Gauge", "on_change": [
        {"target": "@Caller", "component": "Limits.Gauge", "method": "Set", "arg": 3000000000},
        {"target": "@Caller", "component": "Limits.Gauge", "method": "Set", "arg": 1e39},
        {"target": "@Caller", "component": "Limits.Gauge", "method": "Set", "arg": 7}]}]})";
    folder.write("scenes/Numbers.json", R"({"objects": [)" + objects + "]}");

    auto game = boot(folder);
    const auto errors = game.content()->check();
    const std::string file = "scenes/Numbers.json";
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string object = "Case" + std::to_string(i);
        const size_t expected = *cases[i].error ? 1u : 0u;
        EXPECT_EQ(count_matching(errors, file, object, std::string("Limits.Gauge.") + cases[i].field, cases[i].error), expected)
            << cases[i].field << " = " << cases[i].value << "\n"
            << dump_errors(errors);
    }
    EXPECT_EQ(count_matching(errors, file, "Layered", "layer", "expected a layer number from 0 to 31, got 4294967296"), 1u);
    EXPECT_EQ(count_matching(errors, file, "Far", "position", "[0]: expected a number from -3.4e38 to 3.4e38, got 1e+39"), 1u);
    // The number in brackets is the binding's place in the on_change list. The second binding's
    // 1e39 is refused with the float range, although Set takes an int, so the two messages differ.
    EXPECT_EQ(count_matching(errors, file, "Caller", "Limits.Gauge.on_change",
                             "[0]: expected a whole number from -2147483648 to 2147483647, got 3000000000"),
              1u);
    EXPECT_EQ(count_matching(errors, file, "Caller", "Limits.Gauge.on_change", "[1]: expected a number from -3.4e38 to 3.4e38, got 1e+39"), 1u);
    // Four refusals are outside the table: Layered, Far and two of Caller's bindings. With the
    // table's sixteen that makes twenty, so an extra error, such as one for Fine or for an
    // accepted case, fails the comparison.
    size_t refused = 4;
    for (auto& c : cases)
        refused += *c.error ? 1 : 0;
    EXPECT_EQ(errors.size(), refused) << dump_errors(errors);

    // Accepted values arrive exactly; refused ones leave the field's default.
    game.expect_error(file);
    game.load_scene("Numbers");
    auto gauge = [&](int i) { return game.find("Case" + std::to_string(i))->get_component<Gauge>(); };
    EXPECT_EQ(gauge(0)->count, 0);
    EXPECT_EQ(gauge(5)->count, INT32_MIN);
    EXPECT_EQ(gauge(6)->count, 300);
    // Refused, not wrapped: -1 turned into a uint32_t would have been 4294967295.
    EXPECT_EQ(gauge(7)->mask, 0u);
    EXPECT_EQ(gauge(9)->mask, UINT32_MAX);
    EXPECT_EQ(gauge(12)->big, INT64_MIN);
    EXPECT_EQ(gauge(16)->speed, 3.4e38f);
    EXPECT_EQ(gauge(17)->precise, 1e300);
    EXPECT_EQ(gauge(20)->size, Size::Large);
    // Layer 0 is also what 4294967296 cut to 32 bits would give, so this line can't tell a refusal
    // from a wrap; the error counted for Layered above does.
    EXPECT_EQ(game.find("Layered")->layer(), 0);
    EXPECT_EQ(game.find("Fine")->layer(), 31);
    EXPECT_EQ(game.find("Caller")->get_component<Gauge>()->on_change.bindings().size(), 1u) << "the binding that fits is kept";
}

TEST(ContentLimits, HugeValuesAndNamesAreQuotedByTheirFirstCharacters)
{
    Folder folder;
    folder.scenes({"Huge"});
    std::string list = "[0";
    for (int i = 1; i < 100000; ++i)
        list += ", " + std::to_string(i);
    list += "]";
    // Names are text of any length too: an object named by 100,000 letters with an
    // unknown tag of as many.
    const std::string letters(100000, 'x');
    folder.write("scenes/Huge.json", R"({"objects": [{"name": "H", "components": [{"type": "Limits.Gauge", "tint": )" + list + "}]}, " +
                                         R"({"name": ")" + letters + R"(", "tag": ")" + letters + R"("}]})");
    auto game = boot(folder);
    const auto errors = game.content()->check();
    // An ASSERT, as the lines below index both errors. Two in all also means that the long name is
    // no error by itself.
    ASSERT_EQ(errors.size(), 2u) << dump_errors(errors);
    // The tag while the file is read, the field while it is built.
    EXPECT_EQ(errors[1].message, "expected a list of 4 numbers, got [0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,24,25,26,27,28,29...");
    EXPECT_EQ(errors[0].object_path, std::string(engine::ContentError::max_part, 'x') + "...");
    EXPECT_EQ(errors[0].field, "tag");
    EXPECT_EQ(errors[0].message.rfind("unknown tag 'xxx", 0), 0u);
    // The message is cut as a whole: the words before the tag count toward max_part, and the dots
    // add 3.
    EXPECT_EQ(errors[0].message.size(), engine::ContentError::max_part + 3);
}

TEST(ContentLimits, PathsThatLeadOutOfTheContentFolderAreRefused)
{
    Folder folder;
    folder.scenes({"Links", "Away"});
    namespace fs = std::filesystem;
    // Outside the content folder: a template, a folder of them, a scene, a model.
    Folder::write_at(folder.outside() / "Evil.json", R"({"name": "Evil"})");
    Folder::write_at(folder.outside() / "more" / "Thing.json", R"({"name": "Thing"})");
    Folder::write_at(folder.outside() / "Away.json", R"({"objects": [{"name": "Stranger"}]})");
    Folder::write_at(folder.outside() / "Model.glb", "glTF");
    // The link's own path lies inside resources, so its spelling looks like that of any other
    // template; where it leads is what counts.
    fs::create_symlink(folder.outside() / "Evil.json", folder.root() / "resources" / "Escape.json");
    // Here the folder is the link and Thing.json below it is an ordinary file, so looking at the
    // last part of the path alone wouldn't find it.
    fs::create_directory_symlink(folder.outside() / "more", folder.root() / "resources" / "Linked");
    fs::create_symlink(folder.outside() / "Away.json", folder.root() / "scenes" / "Away.json");
    fs::create_directories(folder.root() / "resources" / "Models");
    fs::create_symlink(folder.outside() / "Model.glb", folder.root() / "resources" / "Models" / "Out.glb");
    // A link that stays inside is fine.
    folder.write("resources/Real.json", R"({"name": "Real"})");
    fs::create_symlink(folder.root() / "resources" / "Real.json", folder.root() / "resources" / "Alias.json");
    folder.write("scenes/Links.json", R"({"objects": [{"name": "A", "template": "Escape"}, {"name": "B", "template": "Linked/Thing"},
        {"name": "C", "template": "Alias"}, {"name": "D", "components": [{"type": "Renderer", "mesh": "Models/Out"}]}]})");

    auto game = boot(folder);
    game.expect_error("leads outside the content folder");
    const auto errors = game.content()->check();
    const std::string scene = "scenes/Links.json";
    EXPECT_EQ(count_matching(errors, scene, "A", "template", "resource path 'Escape' is not allowed"), 1u) << dump_errors(errors);
    EXPECT_EQ(count_matching(errors, scene, "B", "template", "resource path 'Linked/Thing' is not allowed"), 1u) << dump_errors(errors);
    EXPECT_EQ(count_matching(errors, scene, "D", "Renderer.mesh", "(resources/Models/Out.glb) leads outside the content folder"), 1u)
        << dump_errors(errors);
    // Escape is reported twice, once where A uses it and once as a template file of its own, but
    // Linked/Thing just where B uses it. With D that makes the four errors; C adds none.
    EXPECT_EQ(count_matching(errors, "resources/Escape.json", "", "", "leads outside the content folder"), 1u) << dump_errors(errors);
    EXPECT_EQ(errors.size(), 4u) << dump_errors(errors);
    // The build list is read when the library opens, and its problems logged then.
    EXPECT_TRUE(game.logged_error("build.json: scenes: scene 'Away' leads outside the content folder"));

    game.expect_error("is not allowed");
    game.load_scene("Links");
    EXPECT_NE(game.find("C"), nullptr);
    EXPECT_EQ(game.find("Evil"), nullptr);
    EXPECT_EQ(game.find("Thing"), nullptr);
    EXPECT_EQ(game.content()->build_list(), std::vector<std::string>{"Links"});
}

TEST(ContentLimits, ABadFieldOfATemplateIsReportedOnceForAllItsInstances)
{
    Folder folder;
    folder.scenes({"Herd"});
    folder.write("resources/Bad.json", R"({"name": "Bad", "components": [{"type": "Limits.Gauge", "count": "many"}]})");
    folder.write("scenes/Herd.json", R"({"objects": [{"name": "One", "template": "Bad"}, {"name": "Two", "template": "Bad"},
        {"name": "Three", "template": "Bad"}, {"name": "Own", "components": [{"type": "Limits.Gauge", "count": "many"}]}]})");
    auto game = boot(folder);
    game.expect_error("Limits.Gauge.count: expected a whole number, got a string");
    game.load_scene("Herd");
    // Three more instances, now from code: with the scene's three, Bad is built six times and its
    // error is still counted once.
    for (int i = 0; i < 3; ++i)
        engine::instantiate("Bad");
    // The template's field once (wherever it is built), the scene's own object once.
    EXPECT_EQ(game.error_count(), 2u);
    EXPECT_EQ(game.content()->error_count(), 2u);
    // The check lists every problem, whether logged before or not.
    const auto errors = game.content()->check();
    // The error carries the template's file and object, not One, Two or Three, so the instances
    // share one entry. Own has the same wrong value but writes it in the scene, which makes it a
    // separate problem.
    EXPECT_EQ(count_matching(errors, "resources/Bad.json", "Bad", "Limits.Gauge.count", "got a string"), 1u) << dump_errors(errors);
    EXPECT_EQ(count_matching(errors, "scenes/Herd.json", "Own", "Limits.Gauge.count", "got a string"), 1u) << dump_errors(errors);
    EXPECT_EQ(errors.size(), 2u) << dump_errors(errors);
}

} // namespace

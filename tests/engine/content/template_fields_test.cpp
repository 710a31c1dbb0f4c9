// A template's field values are decoded once and written into every instance; what
// names objects of the template (references, lists and records of them, event
// targets, values whose own reader asks for an object) still points into each
// instance's own objects.
#include "engine/content/content_library.h"
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace {

struct Leash {
    engine::Ref<engine::GameObject> to;
    int length = 0;
};

// A value whose reader looks the object up itself.
struct Mirror {
    engine::GameObject* seen = nullptr;
};

} // namespace

// An explicit specialization has to be declared in a namespace around FieldCodec and before its
// first use, so the unnamed namespace is closed for it and it comes ahead of Part's registration.
template <>
struct engine::FieldCodec<Mirror> {
    // The result is a pointer to one particular object, so it can't be decoded once and copied
    // into other instances. A null from the lookup is returned as failure.
    static bool read(Mirror& out, const Json& j, ContentContext& ctx)
    {
        std::string type;
        out.seen = internal::read_object_reference(j, type, ctx);
        return out.seen != nullptr;
    }
};

namespace {

class Part : public engine::Behaviour {
public:
    engine::Ref<engine::GameObject> peer;
    engine::Ref<Part> part;
    engine::Ref<engine::Transform> anchor;
    std::vector<engine::Ref<engine::GameObject>> flock;
    std::vector<Leash> leashes;
    // The 7 is there to be kept: Pack.json gives main a "to" but no "length".
    Leash main{nullptr, 7};
    engine::Event on_call;
    Mirror mirror;
    std::vector<int> counts;
    // Not registered as a field, so content can't set it; it counts the Press calls that reach
    // this one component.
    int pressed = 0;
    void Press() { ++pressed; }
};

ENGINE_REGISTER(Leash, "Fields.Leash")
{
    r.field("to", &Leash::to);
    r.field("length", &Leash::length);
}
ENGINE_REGISTER(Part, "Fields.Part")
{
    r.field("peer", &Part::peer);
    r.field("part", &Part::part);
    r.field("anchor", &Part::anchor);
    r.field("flock", &Part::flock);
    r.field("leashes", &Part::leashes);
    r.field("main", &Part::main);
    r.field("on_call", &Part::on_call);
    r.field("mirror", &Part::mirror);
    r.field("counts", &Part::counts);
    r.method("Press", &Part::Press);
}

// The content folder, written before the engine opens it and removed after.
struct PackFolder {
    PackFolder()
    {
        std::random_device seed;
        root = std::filesystem::temp_directory_path() / ("hunt-fields-" + std::to_string(seed()) + std::to_string(seed()));
        std::filesystem::create_directories(root / "scenes");
        std::filesystem::create_directories(root / "resources");
        std::ofstream(root / "build.json") << R"({"scenes": []})";
        // References start with the name of the template's root, so @Pack is the root itself and
        // @Pack/Dog its child. Dog has a Part with no fields set, which gives "part" and the event
        // a component to point at.
        std::ofstream(root / "resources" / "Pack.json") << R"({"name": "Pack", "components": [{"type": "Fields.Part",
            "peer": "@Pack/Dog", "part": "@Pack/Dog", "anchor": "@Pack/Dog", "flock": ["@Pack", "@Pack/Dog"],
            "leashes": [{"to": "@Pack/Dog", "length": 3}], "main": {"to": "@Pack"}, "counts": [4, 5],
            "on_call": [{"target": "@Pack/Dog", "component": "Fields.Part", "method": "Press"}], "mirror": "@Pack/Dog"}],
            "children": [{"name": "Dog", "components": [{"type": "Fields.Part"}]}]})";
    }
    ~PackFolder() { std::filesystem::remove_all(root); }
    std::filesystem::path root;
};

class TemplateFields : public ::testing::Test {
protected:
    // Has to stay above game: members are constructed in this order and destroyed in reverse, so
    // the files exist before the engine boots and outlast it.
    PackFolder folder;
    test::Harness game = test::Harness::boot({.content = folder.root.string(), .services = false});
};

TEST_F(TemplateFields, ReferencesPointIntoEachInstance)
{
    // Two instances of one template, so that a reference into the first one's objects would show
    // if it turned up in the second.
    engine::Ref<engine::GameObject> packs[] = {engine::instantiate("Pack"), engine::instantiate("Pack")};
    for (auto& pack : packs) {
        ASSERT_TRUE(pack);
        auto* dog = &pack->transform().find("Dog")->game_object();
        auto* p = pack->get_component<Part>();
        EXPECT_EQ(p->peer.get(), dog);
        // The same text, @Pack/Dog, gives the object, its Part or its Transform, depending on the
        // type the Ref is declared with.
        EXPECT_EQ(p->part.get(), dog->get_component<Part>());
        EXPECT_EQ(p->anchor.get(), &dog->transform());
        ASSERT_EQ(p->flock.size(), 2u);
        EXPECT_EQ(p->flock[0].get(), pack.get());
        EXPECT_EQ(p->flock[1].get(), dog);
        ASSERT_EQ(p->leashes.size(), 1u);
        EXPECT_EQ(p->leashes[0].to.get(), dog);
        EXPECT_EQ(p->leashes[0].length, 3);
        EXPECT_EQ(p->main.to.get(), pack.get());
        EXPECT_EQ(p->main.length, 7) << "a record is written in place: what content leaves out keeps its value";
        EXPECT_EQ(p->mirror.seen, dog) << "a reader that asks for an object is read per instance";
        EXPECT_EQ(p->counts, (std::vector<int>{4, 5}));
    }
    // Just the first pack's event is fired. Its Dog counts 1 and the other stays at 0, so the
    // binding's target also belongs to the instance.
    packs[0]->get_component<Part>()->on_call.invoke();
    EXPECT_EQ(packs[0]->transform().find("Dog")->game_object().get_component<Part>()->pressed, 1);
    EXPECT_EQ(packs[1]->transform().find("Dog")->game_object().get_component<Part>()->pressed, 0);
}

TEST_F(TemplateFields, ABadElementOfAListOrARecordIsReportedWithItsPlaceAndTheRestIsBuilt)
{
    // Written after the engine has booted, so it has to be found when it is asked for. It holds
    // four problems: a number in place of a reference, two references to missing objects, and a
    // text as length.
    std::ofstream(folder.root / "resources" / "Stray.json") << R"({"name": "Stray", "components": [{"type": "Fields.Part",
        "flock": ["@Stray", 5, "@Stray/Nobody"], "leashes": [{"to": "@Stray/Dog"}, {"to": "@Stray/Gone", "length": "long"}]}],
        "children": [{"name": "Dog"}]})";
    for (const char* problem : {"Fields.Part.flock: [1]: expected a reference", "Fields.Part.flock: no object 'Stray/Nobody' in this file",
                                "Fields.Part.leashes: [1]: length: expected a whole number",
                                "Fields.Part.leashes: no object 'Stray/Gone' in this file"})
        game.expect_error(problem);
    engine::Ref<engine::GameObject> strays[] = {engine::instantiate("Stray"), engine::instantiate("Stray")};
    for (auto& stray : strays) {
        ASSERT_TRUE(stray);
        auto* p = stray->get_component<Part>();
        // A bad element keeps its place as an empty reference. Dropping it would shift those
        // behind it, and an index would no longer match the list in the file.
        ASSERT_EQ(p->flock.size(), 3u);
        EXPECT_EQ(p->flock[0].get(), stray.get());
        EXPECT_FALSE(p->flock[1]);
        EXPECT_FALSE(p->flock[2]);
        ASSERT_EQ(p->leashes.size(), 2u);
        EXPECT_EQ(p->leashes[0].to.get(), &stray->transform().find("Dog")->game_object());
        EXPECT_FALSE(p->leashes[1].to);
    }
    // The index counts from 0, so [1] is the 5, second in flock.
    EXPECT_TRUE(game.logged_error("Fields.Part.flock: [1]: expected a reference \"@Path/To/Object\", got 5"));
    EXPECT_TRUE(game.logged_error("Fields.Part.leashes: [1]: length: expected a whole number"));
}

} // namespace

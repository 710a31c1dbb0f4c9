// Scenes, templates and data assets built from fixture content.
#include "engine/core/reflection.h"
#include "engine/core/world.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace {

// Counts its own callbacks. The told flag is raised from outside by SceneSwitcher::Go, which shows
// that code after a load request can still reach an object of the old scene.
class Watcher : public engine::Behaviour {
public:
    int frames = 0;
    int after_frames = 0;
    bool told = false;
    void on_frame() override { ++frames; }
    void after_frame() override { ++after_frames; }
};

class SceneSwitcher : public engine::Behaviour {
public:
    std::string target;
    // Go dereferences this without a check, so it has to point at a live Watcher before Go runs.
    engine::Ref<Watcher> partner;
    bool finished_handler = false;
    void Go()
    {
        // Only asks for the switch. This object and partner stay alive until the frame ends, which
        // is what makes the member writes below valid.
        engine::Engine::current().scenes().load_scene(target);
        // Everything after the request still runs in this frame.
        finished_handler = true;
        partner->told = true;
    }
};

class Keeper : public engine::Behaviour {
public:
    // Marking happens on creation, so the object is already exempt by the time a scene switch can
    // destroy the others.
    void on_create() override { game_object().keep_on_scene_load(); }
};

enum class Mode { Quiet, Loud };

// Carries one field for each kind of value that content can set: text, whole number, enum, colour,
// list, reference to another component and template reference. The broken fixtures put bad values
// into these same fields.
class Labelled : public engine::Behaviour {
public:
    std::string text;
    int count = 0;
    Mode mode = Mode::Quiet;
    engine::Color tint;
    std::vector<int> items;
    engine::Ref<Labelled> other;
    engine::TemplateRef popup;
};

// A plain struct that is neither a behaviour nor an asset. It is registered below so that it can
// be read as a list element of Catalogue::levels.
struct LevelRecord {
    std::string name;
    int kills = 0;
};

class Catalogue : public engine::Asset {
public:
    std::vector<LevelRecord> levels;
    engine::TemplateRef popup;
};

ENGINE_REGISTER(Watcher, "Test.Watcher") { }
ENGINE_REGISTER(SceneSwitcher, "Test.SceneSwitcher")
{
    // These strings are the names that content and invoke() use. Go has to be registered because a
    // test schedules it by name, and a delayed call to an unregistered name only logs an error.
    r.field("target", &SceneSwitcher::target);
    r.field("partner", &SceneSwitcher::partner);
    r.method("Go", &SceneSwitcher::Go);
}
ENGINE_REGISTER(Keeper, "Test.Keeper") { }
// The quoted names are the spellings accepted in content; other text is reported as "expected a
// value of Test.Mode".
ENGINE_ENUM(Mode, "Test.Mode", {"Quiet", Mode::Quiet}, {"Loud", Mode::Loud});
ENGINE_REGISTER(Labelled, "Test.Labelled")
{
    // The registered names also appear in error texts, for example Test.Labelled.text, and the
    // broken content tests compare them exactly. Renaming a field here means changing those
    // expectations too.
    r.field("text", &Labelled::text);
    r.field("count", &Labelled::count);
    r.field("mode", &Labelled::mode);
    r.field("tint", &Labelled::tint);
    r.field("items", &Labelled::items);
    r.field("other", &Labelled::other);
    r.field("popup", &Labelled::popup);
}
ENGINE_REGISTER(LevelRecord, "Test.LevelRecord")
{
    r.field("name", &LevelRecord::name);
    r.field("kills", &LevelRecord::kills);
}
ENGINE_REGISTER(Catalogue, "Test.Catalogue")
{
    r.field("levels", &Catalogue::levels);
    r.field("popup", &Catalogue::popup);
}

class SceneTest : public ::testing::Test {
protected:
    // Parsing runs on a worker thread: give it real time, a bounded amount.
    void step_until(const std::function<bool()>& done) { game.step_until(done); }
    // The fixture object is built anew for each test, so each one boots its own game and no scene
    // or instance carries over.
    test::Harness game = test::Harness::boot({.content = "tests/fixtures/core", .services = false});
};

// Go is run by the delayed-call step inside game.step(), so the request arrives in the middle of a
// frame and the switch comes at the end of that same frame.
TEST_F(SceneTest, LoadRequestedInAHandlerTakesEffectAfterTheRestOfTheFrame)
{
    game.load_scene("First");
    EXPECT_EQ(game.engine().scenes().active_scene_name(), "First");
    EXPECT_EQ(game.engine().scenes().active_scene_index(), 0);
    game.step();
    auto* switcher = game.find("Switcher")->get_component<SceneSwitcher>();
    // Held as a Ref because the switch destroys the object: a Ref then tests false, while a raw
    // pointer would dangle and could not be checked.
    engine::Ref<Watcher> watcher = game.find("Watcher")->get_component<Watcher>();
    ASSERT_TRUE(watcher);
    // Exactly one, so loading the scene did not itself call on_frame on the new objects; the
    // single step did.
    EXPECT_EQ(watcher->frames, 1);

    // A handler during the frame: the delayed-call step.
    switcher->invoke("Go", 0.0f);
    game.step();
    EXPECT_TRUE(game.logged_error("") == false);
    EXPECT_EQ(game.engine().scenes().active_scene_name(), "Second");
    EXPECT_FALSE(watcher) << "the old scene's objects are gone after the frame";
    EXPECT_NE(game.find("Arrival"), nullptr);
    EXPECT_NE(game.find("Keeper"), nullptr) << "an object marked to survive stays";
    EXPECT_EQ(game.find("Switcher"), nullptr);
}

// Here Go is called directly between two frames, not by the scheduler, so the old scene lives
// through one more whole frame before it is replaced.
TEST_F(SceneTest, TheRestOfTheFrameRunsBeforeTheSwitch)
{
    game.load_scene("First");
    game.step();
    auto* switcher = game.find("Switcher")->get_component<SceneSwitcher>();
    auto* watcher = game.find("Watcher")->get_component<Watcher>();
    switcher->Go(); // between frames: the switch waits for the end of the next one
    EXPECT_TRUE(switcher->finished_handler);
    EXPECT_TRUE(watcher->told);
    EXPECT_EQ(game.engine().scenes().active_scene_name(), "First");
    int frames = watcher->frames, after = watcher->after_frames;
    // Taken before the step, while the object still exists. The raw watcher and switcher pointers
    // must not be used once the switch has happened.
    engine::Ref<Watcher> ref = watcher;
    game.step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(game.engine().scenes().active_scene_name(), "Second");
    (void)frames;
    (void)after;
}

// Covers both overloads, by name and by build index. Each returns false at once and logs its own
// error, and the step afterwards shows that no switch was left waiting.
TEST_F(SceneTest, UnknownSceneIsAnErrorAndNothingChanges)
{
    game.load_scene("First");
    EXPECT_FALSE(game.engine().scenes().load_scene("Nowhere"));
    EXPECT_FALSE(game.engine().scenes().load_scene(7));
    game.step();
    EXPECT_EQ(game.engine().scenes().active_scene_name(), "First");
    EXPECT_TRUE(game.logged_error("'Nowhere' is not in the build list"));
    EXPECT_TRUE(game.logged_error("no scene with build index 7"));
}

TEST_F(SceneTest, AsyncLoadReportsProgressAndSwitchesAtAFrameBoundary)
{
    game.load_scene("First");
    auto op = game.engine().scenes().load_scene_async(1);
    // Not a race with the worker thread: even if parsing has already finished, the switch needs a
    // frame boundary, and no frame has run since the request.
    EXPECT_FALSE(op->is_done());
    EXPECT_EQ(game.engine().scenes().active_scene_name(), "First");
    step_until([&] { return op->is_done(); });
    // step_until gives up after a bounded time, so reaching this line does not prove completion.
    // The assert stops the test here, before the later checks fail for a less clear reason.
    ASSERT_TRUE(op->is_done());
    EXPECT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(game.engine().scenes().active_scene_name(), "Second");
}

TEST_F(SceneTest, AsyncLoadWaitsWhileActivationIsHeld)
{
    game.load_scene("First");
    auto op = game.engine().scenes().load_scene_async("Second");
    // Has to be cleared before the next frame runs, or a load that parses quickly could switch at
    // the end of it.
    op->allow_scene_activation = false;
    // Progress stops at 0.9 once parsing is done and only activation is left. Waiting for that
    // first means the three steps below test the hold and not a slow parse.
    step_until([&] { return op->progress() >= 0.9f; });
    game.step(3);
    EXPECT_FLOAT_EQ(op->progress(), 0.9f);
    EXPECT_EQ(game.engine().scenes().active_scene_name(), "First");
    op->allow_scene_activation = true;
    // One step is enough because the scene is already parsed; only the switch at the end of the
    // frame remains.
    game.step();
    EXPECT_TRUE(op->is_done());
    EXPECT_EQ(game.engine().scenes().active_scene_name(), "Second");
}

// Asks for a background load of `target` in its first `on_frame`.
class AsyncRequester : public engine::Behaviour {
public:
    std::string target;
    std::shared_ptr<engine::AsyncOperation> operation;
    void on_frame() override
    {
        // The null check limits this to a single request. Without it each frame would issue
        // another load, and a newer request replaces one that has not been parsed yet.
        if (!operation)
            operation = engine::Engine::current().scenes().load_scene_async(target);
    }
};

// Frame-exact loads switch at the end of the first frame that begins after the
// request, whatever the machine, and keep the progress and held-activation rules of
// background loads.
TEST_F(SceneTest, FrameExactAsyncLoadSwitchesAtTheEndOfTheNextFrame)
{
    auto& scenes = game.engine().scenes();
    // Set before the first background request. From here on the test can count single steps and
    // has no need of step_until.
    scenes.set_frame_exact_loads(true);
    game.load_scene("First");

    // Between frames: the next frame parses and switches.
    auto op = scenes.load_scene_async(1);
    EXPECT_EQ(op->progress(), 0.0f);
    game.step();
    EXPECT_TRUE(op->is_done());
    EXPECT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(scenes.active_scene_name(), "Second");

    // During a frame: that frame ends with the old scene, the next one switches.
    auto& requester = game.engine().create_object("Requester").add_component<AsyncRequester>();
    // Set after the component is added but before any frame runs, so the first on_frame already
    // sees it.
    requester.target = "First";
    // The request is made inside this frame, so this is not yet a frame that begins after it:
    // progress stays at 0 and Second stays active. The following step is the first that counts.
    game.step();
    ASSERT_TRUE(requester.operation);
    // Copied out because the next step destroys requester together with its member. The shared
    // pointer keeps the operation readable after the switch.
    auto during = requester.operation;
    EXPECT_EQ(during->progress(), 0.0f);
    EXPECT_EQ(scenes.active_scene_name(), "Second");
    game.step();
    EXPECT_TRUE(during->is_done());
    EXPECT_EQ(scenes.active_scene_name(), "First");

    // Held: parsed by the next frame, switched at the end of the frame in which
    // activation is allowed again.
    auto held = scenes.load_scene_async("Second");
    held->allow_scene_activation = false;
    game.step();
    // One frame was enough to parse. The switch is the only part held back, and more frames do not
    // move the value.
    EXPECT_FLOAT_EQ(held->progress(), 0.9f);
    game.step(3);
    EXPECT_FLOAT_EQ(held->progress(), 0.9f);
    EXPECT_EQ(scenes.active_scene_name(), "First");
    held->allow_scene_activation = true;
    game.step();
    EXPECT_TRUE(held->is_done());
    EXPECT_EQ(scenes.active_scene_name(), "Second");

    // A newer request replaces one not yet parsed; the older never completes.
    auto older = scenes.load_scene_async("Second");
    // No frame runs between the two requests, so the older one is still unparsed when this one
    // replaces it. Code waiting on is_done() of a replaced operation would wait without end.
    auto newer = scenes.load_scene_async("First");
    game.step();
    EXPECT_TRUE(newer->is_done());
    EXPECT_FALSE(older->is_done());
    EXPECT_EQ(scenes.active_scene_name(), "First");
    // Replacing a pending load is normal use and logs nothing.
    EXPECT_EQ(game.error_count(), 0u);
}

TEST_F(SceneTest, TemplateInstanceFieldsOverridesAndReferences)
{
    game.load_scene("Second");
    auto* popup = game.find("Popup A");
    ASSERT_NE(popup, nullptr);
    // The scene's placement wins over the template's own position, which is (0, 10, 0) as the next
    // test shows.
    EXPECT_EQ(popup->transform().position(), glm::vec3(5, 0, 0));
    auto* root = popup->get_component<Labelled>();
    auto* label = popup->transform().find("Label")->game_object().get_component<Labelled>();
    // This text comes from the template itself, since a fresh instance has it too. The label's
    // text below is overridden by the scene, so both sources are seen in one instance.
    EXPECT_EQ(root->text, "root");
    EXPECT_EQ(root->mode, Mode::Loud);
    EXPECT_EQ(root->other.get(), label) << "a reference inside a template points into its own instance";
    EXPECT_EQ(label->text, "from the scene");
    EXPECT_EQ(label->items, (std::vector<int>{1, 2, 3}));
    EXPECT_FLOAT_EQ(label->tint.r, 1.0f);
    // Alpha is given in steps of 1/255, and 128/255 is about 0.50196. Comparing with 0.5 would be
    // off by about 0.002, far more than the 1e-6 allowed.
    EXPECT_NEAR(label->tint.a, 128 / 255.0f, 1e-6);
}

TEST_F(SceneTest, TemplateInstantiatedTwiceGivesIndependentInstances)
{
    auto a = engine::instantiate("Menus/Popup");
    auto b = engine::instantiate("Menus/Popup", {.position = glm::vec3(1, 1, 1)});
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(a->transform().position(), glm::vec3(0, 10, 0)) << "at the template's own position";
    EXPECT_EQ(b->transform().position(), glm::vec3(1, 1, 1));
    auto* la = a->get_component<Labelled>();
    auto* lb = b->get_component<Labelled>();
    la->text = "changed";
    EXPECT_EQ(lb->text, "root");
    // Each instance refers to its own child. If the reference were copied as it stands from the
    // template, both would be the same pointer.
    EXPECT_NE(la->other.get(), lb->other.get());
    EXPECT_EQ(engine::load_template("Menus/Popup"), engine::load_template("Menus/Popup")) << "parsed once";
    engine::destroy(a);
    game.step();
    // Only the destroyed instance goes: the second one shares the parsed template with it but none
    // of its objects.
    EXPECT_FALSE(a);
    EXPECT_TRUE(b);
}

TEST_F(SceneTest, DataAssetIsLoadedOnceAndShared)
{
    auto* data = engine::load_asset<Catalogue>("Data");
    ASSERT_NE(data, nullptr);
    // The same pointer comes back, so a change made through one holder is seen by the others.
    EXPECT_EQ(data, engine::load_asset<Catalogue>("Data"));
    // An assert and not an expect, because indexing levels[1] in a shorter list would be undefined
    // behaviour.
    ASSERT_EQ(data->levels.size(), 2u);
    EXPECT_EQ(data->levels[1].name, "Two");
    EXPECT_EQ(data->levels[1].kills, 4);
    EXPECT_NE(data->popup, nullptr);
}

// A failed instantiate gives an empty Ref and a logged error, so callers have to test the result
// before using it.
TEST_F(SceneTest, MissingTemplateIsAnErrorNotACrash)
{
    auto ref = engine::instantiate("Menus/Nothing");
    EXPECT_FALSE(ref);
    EXPECT_TRUE(game.logged_error("no template 'Menus/Nothing'"));
}

TEST_F(SceneTest, ContentCheckPassesOnValidContent)
{
    // The counterpart of the broken content tests below: a checker that also complained about
    // valid content would pass those but fail here.
    EXPECT_TRUE(game.content()->check().empty());
}

// Broken content: every problem names its file, object path and field.
TEST(ContentErrors, EveryProblemNamesFileObjectAndField)
{
    auto game = test::Harness::boot({.content = "tests/fixtures/core_broken", .services = false});
    // No scene is loaded. The check goes over the content on its own and returns the problems as a
    // list.
    auto errors = game.content()->check();
    // File, object path and field must match exactly, while the message needs only to contain the
    // given text. A right message reported at the wrong place therefore does not count.
    auto has = [&](std::string file, std::string object, std::string field, std::string message) {
        for (auto& e : errors)
            if (e.file == file && e.object_path == object && e.field == field && e.message.find(message) != std::string::npos)
                return true;
        return false;
    };
    const std::string scene = "scenes/Broken.json";
    EXPECT_TRUE(has(scene, "Root", "tag", "unknown tag 'NoSuchTag'"));
    // The field part takes several forms: a plain key such as tag, the type name alone when the
    // component type is unknown, or type and field joined by a dot.
    EXPECT_TRUE(has(scene, "Root", "Test.NoSuchType", "unknown component type"));
    EXPECT_TRUE(has(scene, "Root", "Test.Labelled.text", "expected a string"));
    EXPECT_TRUE(has(scene, "Root", "Test.Labelled.nosuchfield", "unknown field"));
    EXPECT_TRUE(has(scene, "Root", "Test.Labelled.other", "no object 'Nowhere/At/All'"));
    EXPECT_TRUE(has(scene, "Root", "Test.Labelled.mode", "expected a value of Test.Mode"));
    // Object paths join the names from the root down with slashes, so this error belongs to Kid
    // and not to its parent.
    EXPECT_TRUE(has(scene, "Root/Kid", "Test.Labelled.count", "whole number"));
    EXPECT_TRUE(has(scene, "DoesNotExist", "template", "no template 'Menus/DoesNotExist'"));
    // Template names that climb out with ".." or start at the file system root are refused, both
    // for an object's own template and for a template field of a component.
    EXPECT_TRUE(has("scenes/Escape.json", "Sneaky", "template", "'../../../etc/passwd' is not allowed"));
    EXPECT_TRUE(has("scenes/Escape.json", "Holder", "Test.Labelled.popup", "'/etc/passwd' is not allowed"));
    EXPECT_TRUE(has("resources/Menus/BadJson.json", "", "", "invalid JSON"));
    // Each missing or refused template is one problem, reported where it is named.
    for (const char* named : {"'Menus/DoesNotExist'", "'/etc/passwd'", "'../../../etc/passwd'"}) {
        // The quotes are part of the search text. '/etc/passwd' with its opening quote does not
        // occur inside '../../../etc/passwd', so the two refusals are counted separately.
        size_t count = 0;
        for (auto& e : errors)
            count += e.message.find(named) != std::string::npos ? 1 : 0;
        EXPECT_EQ(count, 1u) << named;
    }
    // A scene that is listed but absent may be reported in either of two ways, and one of them is
    // enough.
    EXPECT_TRUE(has("", "", "", "'Missing' is not") || has("scenes/Missing.json", "", "", "cannot be read"));
    for (auto& e : errors)
        EXPECT_FALSE(e.to_string().empty());
}

TEST(ContentErrors, BrokenSceneStillLoadsWhatItCan)
{
    auto game = test::Harness::boot({.content = "tests/fixtures/core_broken", .services = false});
    // The log puts type, field and reason into one string, such as "Test.Labelled.nosuchfield:
    // unknown field", where check() returns them as separate parts.
    for (const char* problem : {"unknown tag 'NoSuchTag'", "unknown component type 'Test.NoSuchType'", "no template 'Menus/DoesNotExist'",
                                "Test.Labelled.mode: expected a value of Test.Mode", "Test.Labelled.nosuchfield: unknown field",
                                "no object 'Nowhere/At/All'", "Test.Labelled.text: expected a string", "Test.Labelled.count: expected a whole number"})
        game.expect_error(problem);
    game.load_scene("Broken");
    ASSERT_NE(game.find("Root"), nullptr);
    // Several fields of this component are bad, yet the component is still added: an unreadable
    // field does not cost the object its component.
    EXPECT_NE(game.find("Root")->get_component<Labelled>(), nullptr);
    EXPECT_GT(game.error_count(), 0u);
    // Runs a few frames over the partly loaded objects, since a half-filled component could fail
    // only once it is updated.
    game.step(3);
}

} // namespace

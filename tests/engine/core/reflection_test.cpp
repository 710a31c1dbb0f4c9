// The declaration forms: a class, a twin pair declared once, a shared base content
// cannot name, and statics declared in the block.
#include "engine/content/content_library.h"
#include "engine/core/reflection.h"
#include "engine/core/statics.h"
#include "engine/core/world.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

namespace {

class SharedBase : public engine::Behaviour {
public:
    int shared = 0;
    // Not virtual, so which Poke a message runs depends on the method registered, not on the
    // object's class.
    void Poke() { ++shared; }
};
// No content name is given here: the type is found by its C++ class, while a lookup by the text
// "SharedBase" gives null.
ENGINE_REGISTER_BASE(SharedBase)
{
    r.field("shared", &SharedBase::shared);
    r.method("Poke", &SharedBase::Poke);
}

class Derived final : public SharedBase {
public:
    int own = 0;
    std::string last;
    // Names that share their first eight bytes.
    void AlarmRaisedNear() { last = "near"; }
    void AlarmRaisedFar() { last = "far"; }
};
ENGINE_REGISTER(Derived, "Decl.Derived")
{
    // This link lets lookups on Derived go on to the base, which is how "shared" and "Poke" are
    // found without being declared again.
    r.base<SharedBase>();
    r.field("own", &Derived::own);
    r.method("AlarmRaisedNear", &Derived::AlarmRaisedNear);
    r.method("AlarmRaisedFar", &Derived::AlarmRaisedFar);
}

class Overrider final : public SharedBase {
public:
    int pokes = 0;
    // Hides the base's Poke rather than overriding it; separate counters show which of the two
    // ran.
    void Poke() { ++pokes; }
};
ENGINE_REGISTER(Overrider, "Decl.Overrider")
{
    r.base<SharedBase>();
    r.method("Poke", &Overrider::Poke);
}

// The Self parameter makes each twin's base a separate class, and so gives each its own made
// counter; a plain base would share one between them.
template <class Self>
class TwinBase : public engine::Behaviour {
public:
    static int made;
    float speed = 0.0f;
    void on_create() override { ++made; }
};
template <class Self>
int TwinBase<Self>::made = 0;

class Twin final : public TwinBase<Twin> { };
namespace Other {
class Twin final : public TwinBase<Other::Twin> { };
} // namespace Other

// The one block is applied to both classes, with Self standing for the class being registered, so
// anything declared here must exist in both.
ENGINE_REGISTER_TWINS(Twin, "Decl.Twin", Other::Twin, "Decl.Other.Twin")
{
    r.field("speed", &Self::speed);
    r.static_field("made", Self::made);
}

TEST(Declarations, TwinsAreOneBlockAndSharedBasesCannotBeNamed)
{
    auto& registry = engine::TypeRegistry::instance();
    const engine::TypeInfo* twin = registry.find("Decl.Twin");
    const engine::TypeInfo* other = registry.find("Decl.Other.Twin");
    ASSERT_TRUE(twin && other);
    EXPECT_EQ(twin->twin(), other);
    EXPECT_EQ(other->twin(), twin);
    EXPECT_EQ(registry.find<Other::Twin>(), other);
    // Both types are checked, since a block applied to only one twin would still pass the link
    // checks above.
    for (const engine::TypeInfo* t : {twin, other}) {
        EXPECT_NE(t->find_field("speed"), nullptr) << t->name();
        EXPECT_EQ(t->statics(), std::vector<std::string>{"made"}) << t->name();
    }

    EXPECT_EQ(registry.find("SharedBase"), nullptr);
    // Found by class although not by name, so derived types can use the base while content cannot.
    const engine::TypeInfo* base = registry.find<SharedBase>();
    ASSERT_NE(base, nullptr);
    EXPECT_TRUE(base->internal());
    auto all = registry.all();
    EXPECT_EQ(std::find(all.begin(), all.end(), base), all.end()) << "not listed";
    const engine::TypeInfo* derived = registry.find("Decl.Derived");
    ASSERT_NE(derived, nullptr);
    EXPECT_NE(derived->find_field("shared"), nullptr) << "inherited from the shared base";
    EXPECT_NE(derived->find_method("Poke"), nullptr);
    EXPECT_EQ(derived->twin(), nullptr);
}

TEST(Declarations, MethodsAreFoundByWholeNameOnTheTypeFirstThenItsBases)
{
    auto game = test::Harness::boot({.services = false});
    auto& object = engine::create_object("M");
    auto& derived = object.add_component<Derived>();
    auto& overrider = object.add_component<Overrider>();
    const engine::TypeInfo& d = *derived.type_info();
    struct Lookup {
        const char* name;
        const engine::TypeInfo* owner; // null: not found
    };
    const engine::TypeInfo* base = engine::TypeRegistry::instance().find<SharedBase>();
    // The failing names are near misses: "AlarmRaised" is a prefix of two methods,
    // "AlarmRaisedNearer" runs past one and "Pok" stops short. A match on leading bytes alone
    // would accept some of them.
    for (const Lookup& l : {Lookup{"AlarmRaisedNear", &d}, Lookup{"AlarmRaisedFar", &d}, Lookup{"Poke", base},
                            Lookup{"AlarmRaised", nullptr}, Lookup{"AlarmRaisedNearer", nullptr}, Lookup{"Pok", nullptr},
                            Lookup{"", nullptr}}) {
        SCOPED_TRACE(l.name);
        const engine::MethodInfo* m = d.find_method(l.name);
        if (!l.owner) {
            EXPECT_EQ(m, nullptr);
            continue;
        }
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->name, l.name);
        const auto& own = l.owner->methods();
        // An address inside the owner's method array tells which type declared the method, which
        // the equal name cannot.
        EXPECT_TRUE(m >= own.data() && m < own.data() + own.size()) << "declared by " << l.owner->name();
    }
    // By name, as content and delayed calls reach them: the type's own method wins
    // over the base's of the same name.
    EXPECT_EQ(object.send_message("AlarmRaisedFar"), 1);
    EXPECT_EQ(derived.last, "far");
    // The result counts the components that handled the message: both know Poke, while only
    // Derived knows AlarmRaisedFar, hence 1 above.
    EXPECT_EQ(object.send_message("Poke"), 2);
    EXPECT_EQ(derived.shared, 1) << "Derived registers no Poke of its own: the base's runs";
    EXPECT_EQ(overrider.pokes, 1);
    EXPECT_EQ(overrider.shared, 0);
}

TEST(Declarations, EachTwinKeepsItsOwnStatics)
{
    // Different values other than zero, so that a counter left out of the reset would show as 4 or
    // 5.
    Twin::made = 4;
    Other::Twin::made = 5;
    engine::reset_statics();
    EXPECT_EQ(Twin::made, 0);
    EXPECT_EQ(Other::Twin::made, 0);
}

// Content reaches both twins and the base's fields, and naming the base is the same
// error as naming any unknown type.
TEST(Declarations, ContentUsesTheDeclarations)
{
    std::random_device seed;
    const auto root = std::filesystem::temp_directory_path() / ("hunt-decl-" + std::to_string(seed()) + std::to_string(seed()));
    std::filesystem::create_directories(root / "scenes");
    std::filesystem::create_directories(root / "resources");
    // Each stream is a temporary that closes at the end of its statement, so the files are
    // complete before the harness boots on them.
    std::ofstream(root / "build.json") << R"({"scenes": ["Good", "Bad"]})";
    std::ofstream(root / "scenes/Good.json") << R"({"objects": [
        {"name": "D", "components": [{"type": "Decl.Derived", "shared": 2, "own": 3}]},
        {"name": "T", "components": [{"type": "Decl.Other.Twin", "speed": 1.5}]}]})";
    std::ofstream(root / "scenes/Bad.json") << R"({"objects": [{"name": "B", "components": [{"type": "SharedBase"}]}]})";
    {
        // The inner scope ends the game before its content folder is removed.
        auto game = test::Harness::boot({.content = root.string(), .services = false});
        auto errors = game.content()->check();
        // Both scenes are listed in build.json, so a single error also shows that Good passes. It
        // is an ASSERT because errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].file, "scenes/Bad.json");
        EXPECT_NE(errors[0].message.find("unknown component type 'SharedBase'"), std::string::npos) << errors[0].to_string();

        game.load_scene("Good");
        auto* d = game.find("D")->get_component<Derived>();
        auto* t = game.find("T")->get_component<Other::Twin>();
        ASSERT_TRUE(d && t);
        EXPECT_EQ(d->shared, 2);
        EXPECT_EQ(d->own, 3);
        EXPECT_FLOAT_EQ(t->speed, 1.5f);
        EXPECT_EQ(t->describe(), "T (Decl.Other.Twin)");
        // Poke reaches the base's method through Derived and raises the loaded value from 2 to 3.
        EXPECT_EQ(game.find("D")->send_message("Poke"), 1);
        EXPECT_EQ(d->shared, 3);
    }
    std::filesystem::remove_all(root);
}

} // namespace

// Finding components by type: the answers are those of dynamic_cast, for classes
// reached down, across to an interface part at an offset, and for more classes than
// the remembered answers have room for.
#include "engine/core/world.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

// Not a component: a part of some, never at the start of the object.
struct Hittable {
    virtual ~Hittable() = default;
    int hits = 0;
};

class Plain : public engine::Component { };
class Target : public engine::Behaviour, public Hittable { };
class Elite final : public Target { };
class Wall final : public engine::Component, public Hittable { };

// Classes enough to fill every remembered answer several times over.
template <int N>
class Filler final : public engine::Component { };

template <class T>
T* first_by_dynamic_cast(const engine::GameObject& o)
{
    for (auto& c : o.components())
        if (auto* t = dynamic_cast<T*>(c.get()))
            return t;
    return nullptr;
}

template <class T>
size_t count_by_dynamic_cast(const engine::GameObject& o)
{
    size_t n = 0;
    for (auto& c : o.components())
        n += dynamic_cast<T*>(c.get()) != nullptr;
    return n;
}

template <int... N>
void add_fillers(engine::GameObject& o, std::integer_sequence<int, N...>)
{
    (o.add_component<Filler<N>>(), ...);
}

} // namespace

TEST(ComponentCast, FindingByTypeGivesWhatDynamicCastGivesForEveryClass)
{
    auto game = test::Harness::boot();
    engine::Engine& engine = game.engine();
    std::vector<engine::GameObject*> objects;
    auto& a = engine.create_object("A");
    a.add_component<Plain>();
    a.add_component<Elite>();
    a.add_component<Target>();
    objects.push_back(&a);
    auto& b = engine.create_object("B");
    b.add_component<Wall>();
    b.add_component<Target>();
    objects.push_back(&b);
    auto& c = engine.create_object("C");
    add_fillers(c, std::make_integer_sequence<int, 80>{});
    c.add_component<Wall>();
    c.add_component<Elite>();
    objects.push_back(&c);
    objects.push_back(&engine.create_object("Empty"));

    // Twice over: the first answers are worked out, the second remembered (or, for the
    // fillers, pushed out of the table by each other and worked out again).
    for (int round = 0; round < 2; ++round)
        for (engine::GameObject* o : objects) {
            SCOPED_TRACE(o->name());
            EXPECT_EQ(o->get_component<Plain>(), first_by_dynamic_cast<Plain>(*o));
            EXPECT_EQ(o->get_component<Target>(), first_by_dynamic_cast<Target>(*o));
            EXPECT_EQ(o->get_component<Elite>(), first_by_dynamic_cast<Elite>(*o));
            EXPECT_EQ(o->get_component<Wall>(), first_by_dynamic_cast<Wall>(*o));
            EXPECT_EQ(o->get_component<Hittable>(), first_by_dynamic_cast<Hittable>(*o));
            EXPECT_EQ(o->get_component<engine::Behaviour>(), first_by_dynamic_cast<engine::Behaviour>(*o));
            EXPECT_EQ(o->get_component<Filler<40>>(), first_by_dynamic_cast<Filler<40>>(*o));
            EXPECT_EQ(o->get_components<Hittable>().size(), count_by_dynamic_cast<Hittable>(*o));
            EXPECT_EQ(o->get_components<Target>().size(), count_by_dynamic_cast<Target>(*o));
        }

    // The interface part sits past the start of the object, and is the one written.
    Hittable* hit = b.get_component<Hittable>();
    ASSERT_NE(hit, nullptr);
    EXPECT_NE(static_cast<void*>(hit), static_cast<void*>(b.get_component<Wall>()));
    hit->hits = 3;
    EXPECT_EQ(b.get_component<Wall>()->hits, 3);
    ASSERT_NE(c.get_component<Hittable>(), nullptr);
    EXPECT_EQ(c.get_component<Hittable>(), static_cast<Hittable*>(c.get_component<Wall>()));
}

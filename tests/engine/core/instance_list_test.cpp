// A type's own list of its live instances, read every frame instead of walking the
// world.
#include "engine/core/instance_list.h"
#include "engine/core/world.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Tracked : public engine::Behaviour {
public:
    Tracked() { engine::InstanceList<Tracked>::add(*this); }
};

std::vector<std::string> names()
{
    std::vector<std::string> out;
    for (Tracked* t : engine::InstanceList<Tracked>::live())
        out.push_back(t->game_object().name());
    return out;
}

TEST(InstanceList, HoldsTheLiveInstancesInTheOrderMadeWhateverWayTheOthersDied)
{
    {
        auto game = test::Harness::boot({.services = false});
        auto& engine = game.engine();
        auto& a = engine.create_object("a");
        a.add_component<Tracked>();
        auto& b = engine.create_object("b", nullptr, engine::Activation::Deferred); // never active
        b.add_component<Tracked>();
        auto& c = engine.create_object("c");
        c.add_component<Tracked>();
        auto& d = engine.create_object("d", &c.transform());
        d.add_component<Tracked>();
        auto& e = engine.create_object("e");
        auto& e_tracked = e.add_component<Tracked>();
        EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "c", "d", "e"})) << "inactive ones are listed too";

        // A reader may ask again while walking: its vector stays as it was.
        const std::vector<Tracked*>& walked = engine::InstanceList<Tracked>::live();
        const Tracked* first = walked.front();
        EXPECT_EQ(&engine::InstanceList<Tracked>::live(), &walked);
        EXPECT_EQ(walked.front(), first);

        engine.destroy(c); // with its child d, at the end of the frame
        engine.destroy(e_tracked);
        EXPECT_EQ(names().size(), 5u) << "a destruction waits for the end of the frame";
        game.step();
        EXPECT_EQ(names(), (std::vector<std::string>{"a", "b"}));
        engine.destroy_immediate(a);
        EXPECT_EQ(names(), (std::vector<std::string>{"b"}));
        engine.create_object("f").add_component<Tracked>();
        EXPECT_EQ(names(), (std::vector<std::string>{"b", "f"}));
    }
    EXPECT_TRUE(engine::InstanceList<Tracked>::live().empty()) << "an engine's end takes its instances with it";
}

} // namespace

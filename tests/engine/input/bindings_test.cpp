// The player's key bindings: one action per key, the stored text read back, and
// stored text that names no key refused without losing the keys in force.
#include "engine/input/bindings.h"

#include <gtest/gtest.h>

namespace {

using engine::Action;
using engine::Bindings;
using engine::Key;

TEST(Bindings, AKeyBelongsToOneActionAndEscapeAndTabAreNeverBound)
{
    Bindings b = Bindings::defaults();
    EXPECT_EQ(b.actions_of(Key::Mouse0), std::vector<Action>{Action::Fire});
    // Binding does two things at once: it takes W away from the action that held it and replaces
    // Mouse0 in Fire's first slot, which leaves Mouse0 with no action.
    ASSERT_TRUE(b.bind(Action::Fire, 0, Key::W));
    EXPECT_EQ(b.actions_of(Key::W), std::vector<Action>{Action::Fire});
    EXPECT_EQ(b.key(Action::MoveForward, 0), Key::None) << "W left the action it had";
    // Only the slot that held W is emptied. The second slot keeps its place and does not move up.
    EXPECT_EQ(b.key(Action::MoveForward, 1), Key::Up);
    EXPECT_TRUE(b.actions_of(Key::Mouse0).empty());

    for (Key k : {Key::Escape, Key::Tab, Key::None, Key::Count}) {
        Bindings before = b;
        // None is left out of the refusal check because binding it is allowed: it empties a slot,
        // as shown after the loop.
        if (k != Key::None) {
            EXPECT_FALSE(b.bind(Action::Reload, 0, k)) << engine::key_name(k);
        }
        // A refused bind must leave the whole set as it was, not just the slot that was asked for.
        EXPECT_EQ(b, before);
    }
    EXPECT_TRUE(b.bind(Action::Reload, 0, Key::None)); // clears the slot
    EXPECT_EQ(b.key(Action::Reload, 0), Key::None);
}

TEST(Bindings, StoredTextReadsBackAndBadTextKeepsTheKeys)
{
    Bindings b = Bindings::defaults();
    // These two differ from the defaults, so reading back into a default set below proves that the
    // text was really used for them.
    b.bind(Action::Aim, 1, Key::Mouse2);
    b.bind(Action::LookLeft, 0, Key::J);
    for (size_t a = 0; a < engine::action_count; ++a) {
        const Action action = static_cast<Action>(a);
        // Starts from fresh defaults for each action, so only that action is compared; the others
        // may differ from b.
        Bindings read = Bindings::defaults();
        std::string error;
        ASSERT_TRUE(read.load(action, b.stored_form(action), error)) << error;
        EXPECT_EQ(read.key(action, 0), b.key(action, 0)) << engine::action_id(action);
        EXPECT_EQ(read.key(action, 1), b.key(action, 1)) << engine::action_id(action);
    }
    // The two slots are written in order with a comma between them. Key names may contain spaces,
    // as in "Mouse Right".
    EXPECT_EQ(b.stored_form(Action::MoveForward), "W,Up");
    EXPECT_EQ(b.stored_form(Action::Aim), "Mouse Right,Mouse Middle");

    struct Case {
        const char* text;
        const char* error;
    };
    // Covers an unknown name, too many names, a key that may not be bound, and wrong case: "W" is
    // a key but "w" is not.
    for (const Case& c : {Case{"Banana", "'Banana' is not a key"}, Case{"W,Up,Down", "names more than 2 keys"},
                          Case{"Escape", "'Escape' is not a key that can be bound"}, Case{"w", "'w' is not a key"}}) {
        Bindings kept = Bindings::defaults();
        std::string error;
        EXPECT_FALSE(kept.load(Action::MoveForward, c.text, error)) << c.text;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(kept, Bindings::defaults()) << c.text;
    }
    Bindings cleared = Bindings::defaults();
    std::string error;
    // A lone comma stands for two empty names, one for each slot, and is valid text that clears
    // the action.
    ASSERT_TRUE(cleared.load(Action::Pause, ",", error));
    EXPECT_EQ(cleared.key(Action::Pause, 0), Key::None);
}

} // namespace

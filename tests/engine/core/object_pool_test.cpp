// Where objects and components live: the pool behind their allocation.
#include "engine/core/object_pool.h"
#include "engine/core/world.h"
#include "tests/support/harness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

TEST(ObjectPoolTest, BlocksOfEverySizeAreAlignedAndApart)
{
    // Sizes around every class boundary and past the largest class, each filled
    // with its own byte: a block handed out twice, or too small for its class,
    // shows as another block's byte.
    struct Block {
        unsigned char* at;
        size_t bytes;
    };
    std::vector<Block> blocks;
    for (int round = 0; round < 2; ++round) {
        for (size_t bytes = 1; bytes <= engine::internal::max_pooled_size + 40; bytes += 7) {
            auto* at = static_cast<unsigned char*>(engine::internal::pool_allocate(bytes));
            ASSERT_EQ(reinterpret_cast<uintptr_t>(at) % 16, 0u) << bytes << " bytes";
            std::memset(at, static_cast<int>(blocks.size() % 251), bytes);
            blocks.push_back({at, bytes});
        }
        for (size_t i = 0; i < blocks.size(); ++i)
            for (size_t k = 0; k < blocks[i].bytes; ++k)
                ASSERT_EQ(blocks[i].at[k], i % 251) << "block " << i << " byte " << k;
        // Free every other block and take the memory again in the next round.
        for (size_t i = 0; i < blocks.size(); i += 2)
            engine::internal::pool_free(blocks[i].at, blocks[i].bytes);
        std::vector<Block> kept;
        for (size_t i = 1; i < blocks.size(); i += 2)
            kept.push_back(blocks[i]);
        blocks = std::move(kept);
        for (size_t i = 0; i < blocks.size(); ++i)
            std::memset(blocks[i].at, static_cast<int>(i % 251), blocks[i].bytes);
    }
    for (auto& b : blocks)
        engine::internal::pool_free(b.at, b.bytes);
}

class alignas(64) WideComponent final : public engine::Behaviour {
public:
    float lanes[16] = {};
};

class SmallComponent final : public engine::Behaviour {
public:
    int value = 0;
};

TEST(ObjectPoolTest, ComponentsKeepTheirAlignmentAndValuesThroughReuse)
{
    test::Harness game = test::Harness::boot({.services = false});
    for (int round = 0; round < 3; ++round) {
        std::vector<SmallComponent*> small;
        for (int i = 0; i < 50; ++i) {
            auto& o = engine::create_object("o");
            auto& wide = o.add_component<WideComponent>();
            EXPECT_EQ(reinterpret_cast<uintptr_t>(&wide) % 64, 0u);
            small.push_back(&o.add_component<SmallComponent>());
            small.back()->value = i;
        }
        for (int i = 0; i < 50; ++i)
            EXPECT_EQ(small[static_cast<size_t>(i)]->value, i);
        for (auto* s : small)
            engine::destroy(s->game_object());
        game.step();
        EXPECT_EQ(engine::Engine::current().object_count(), 0u);
    }
}

} // namespace

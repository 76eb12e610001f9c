#include "core/hardware/DeferredActions.h"

#include "base/store_failures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(DeferredActions, RunInPostingOrderAndAnActionPostedByAnActionWaitsOneRun) {
    DeferredActions q;
    std::vector<int> ran;
    ASSERT_TRUE(q.post([&] { ran.push_back(1); }));
    ASSERT_TRUE(q.post([&] {
        ran.push_back(2);
        EXPECT_TRUE(q.post([&] { ran.push_back(3); }));
    }));
    EXPECT_FALSE(q.post(nullptr));
    EXPECT_TRUE(q.has_pending());
    EXPECT_EQ(q.run_pending(), 2u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(q.run_pending(), 1u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(q.has_pending());
}

// A panel handler's changes are kept or taken back as one, each action on its own: one whose
// change could not be stored takes back its own other changes and nothing of the next action's.
TEST(DeferredActions, EachActionsChangesAreKeptOrTakenBackTogether) {
    DeferredActions q;
    std::vector<std::string> settled;
    char keys[4];
    auto change = [&](int k) {
        osc::store_batch_join(&keys[k], [&settled, k](bool commit) {
            settled.push_back(std::to_string(k) + (commit ? " kept" : " back"));
        });
    };
    ASSERT_TRUE(q.post([&] {
        change(0);
        change(1);
        osc::note_store_failure();
    }));
    ASSERT_TRUE(q.post([&] {
        change(2);
        change(3);
    }));
    q.run_pending();
    EXPECT_EQ(settled, (std::vector<std::string>{"1 back", "0 back", "2 kept", "3 kept"}));
}

TEST(DeferredActions, AFullQueueRefusesThePostAndKeepsWhatItHolds) {
    DeferredActions q;
    int runs = 0;
    for (std::size_t i = 0; i < DeferredActions::kCapacity; ++i)
        ASSERT_TRUE(q.post([&] { ++runs; }));
    EXPECT_FALSE(q.post([&] { runs += 1000; }));
    EXPECT_EQ(q.run_pending(), DeferredActions::kCapacity);
    EXPECT_EQ(runs, int(DeferredActions::kCapacity));
    // Wrapping around the ring keeps the order.
    std::vector<int> order;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(q.post([&order, i] { order.push_back(i); }));
    q.run_pending();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

} // namespace

namespace {

TEST(DeferredActions, ThePosterOfARefusedActionReportsIt) {
    DeferredActions& q = deferred_actions();
    q.run_pending();
    while (q.pending() < DeferredActions::kCapacity)
        ASSERT_TRUE(post_deferred_action([] {}, "filler"));
    testing::internal::CaptureStdout();
    EXPECT_FALSE(post_deferred_action([] {}, "apply_scale"));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("deferred action \"apply_scale\" refused: queue full"),
              std::string::npos);
    EXPECT_EQ(q.run_pending(), DeferredActions::kCapacity);
}

} // namespace

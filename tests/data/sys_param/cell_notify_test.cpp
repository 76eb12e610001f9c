// Cells telling the UI objects that show them: the update queue and deferred destruction.
#include "data/sys_param/cell_factory.h"
#include "tests/data/sys_param/cell_fixture.h"
#include "data/lvgl_interface/kel_obj.h"

#include <thread>

namespace {

int g_fake_lv_object;

// A UI object with a toolkit object attached (the toolkit itself is not needed here).
struct View : kel_obj {
    View() { obj = reinterpret_cast<lv_obj_t*>(&g_fake_lv_object); }
};

std::vector<kel_obj::update_entry> drain() {
    std::vector<kel_obj::update_entry> out;
    kel_obj::update_entry e;
    while (kel_obj::pop_update(&e))
        out.push_back(e);
    return out;
}

std::vector<kel_obj*> targets(const std::vector<kel_obj::update_entry>& q) {
    std::vector<kel_obj*> t;
    for (auto& e : q)
        t.push_back(e.target);
    return t;
}

TEST_F(CellTest, OneUpdatePerNotifyingSetInBindOrder) {
    drain();
    int v = 0;
    auto* c = keep(newDataCellIO<int>(-1, "shown", &v, 0, 0, 100, nullptr));
    View a, b;
    EXPECT_EQ(c->bind(&b), 0);
    EXPECT_EQ(c->bind(&a), 0);
    EXPECT_EQ(c->bind(&b), 0) << "already bound";
    EXPECT_EQ(c->bind(nullptr), -1);
    EXPECT_EQ(b.cells.size(), 1u);
    c->set(1, true);
    c->set(1, true);   // unchanged still notifies
    c->set(200, true); // clamped still notifies
    c->set(2, false);
    auto q = drain();
    EXPECT_EQ(targets(q), (std::vector<kel_obj*>{&b, &a, &b, &a, &b, &a}));
    for (auto& e : q)
        EXPECT_FALSE(e.refresh);

    char text[8] = {};
    auto* t = keep(newDataCellArray<char>(-1, "t", sizeof text, text, nullptr, nullptr));
    t->bind(&a);
    char same[8] = {};
    t->set(same, sizeof same, true);
    EXPECT_FALSE(t->set(nullptr, 1, true));
    EXPECT_EQ(targets(drain()), (std::vector<kel_obj*>{&a}));
    EXPECT_EQ(c->unbind(&a), 0);
    EXPECT_EQ(c->unbind(&a), -1);
    EXPECT_EQ(c->unbind(nullptr), -1);
}

TEST_F(CellTest, DestroyedObserverLeavesNoEntry) {
    drain();
    int v = 0;
    auto* c = keep(newDataCellIO<int>(-1, "gone", &v, 0, 0, 100, nullptr));
    auto* view = new View;
    View stays;
    c->bind(view);
    c->bind(&stays);
    c->set(5, true);
    EXPECT_EQ(kel_obj::queued_updates(), 2u);
    delete view;
    EXPECT_EQ(c->observers(), (std::vector<kel_obj*>{&stays}));
    EXPECT_EQ(targets(drain()), (std::vector<kel_obj*>{&stays}));

    // Pending destruction: skipped by the notification, destroyed once by the drain.
    auto* closing = new View;
    c->bind(closing);
    closing->queue_destroy();
    closing->queue_destroy();
    EXPECT_TRUE(closing->is_pending_destroy());
    c->set(6, true);
    EXPECT_EQ(targets(drain()), (std::vector<kel_obj*>{&stays}));
    kel_obj::drain_deferred();
    EXPECT_EQ(c->observers(), (std::vector<kel_obj*>{&stays}));
}

TEST_F(CellTest, DestroyedCellIsForgottenByItsObservers) {
    View v;
    int x = 0;
    auto* c = newDataCellIO<int>(-1, "cursor", &x, 0, 0, 9, nullptr, true);
    c->bind(&v);
    testing::internal::CaptureStdout();
    delete c;
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "detached volatile cells may go";
    EXPECT_TRUE(v.cells.empty());
}

TEST_F(CellTest, ConcurrentSetsAndViewsStayConsistent) {
    drain();
    int v = 0;
    auto* c = keep(newDataCellIO<int>(-1, "busy", &v, 0, 0, 1000000, nullptr));
    std::thread writer([&] {
        for (int i = 1; i <= 2000; ++i)
            c->set(i, true);
    });
    for (int i = 0; i < 200; ++i) {
        auto* view = new View;
        c->bind(view);
        delete view;
    }
    writer.join();
    EXPECT_TRUE(drain().empty()) << "no entry of a destroyed view may remain";
    EXPECT_TRUE(c->observers().empty());
}

} // namespace

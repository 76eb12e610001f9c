// The UI object layer: updates from cells, deferred destruction, shared records, detaching.
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "data/sys_param/cell_factory.h"
#include "base/global_mutexes.h"
#include "data/lvgl_interface/kel_deferred.h"
#include "data/sys_param/sys_param.h"
#include "data/sys_param/ViewUpdateManager.h"
#include "tests/data/lvgl_interface/ui_fixture.h"
#include "data/lvgl_interface/ui_startup.h"

namespace osc::test {
namespace {

struct Box : kel_obj {
    Box(lv_obj_t* parent, std::vector<std::string>* log, std::string name, int* destroyed = nullptr)
        : log(log), name(std::move(name)), destroyed(destroyed) {
        set_lv_obj(lv_obj_create(parent), true, true);
        add_event(get_event_update(), this, &Box::on_update);
    }
    ~Box() override {
        if (destroyed)
            ++*destroyed;
    }
    void on_update(kas_event_t*) {
        log->push_back(name);
        if (delete_self)
            lv_obj_del(obj);
    }
    void cb_touch(kas_event_t*) override { log->push_back(name + ":touch"); }

    std::vector<std::string>* log;
    std::string name;
    int* destroyed;
    bool delete_self = false;
};

class KelObjTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        sys_param_reset_for_restart();
    }
    void TearDown() override {
        UiTest::TearDown();
        sys_param_reset_for_restart();
    }
    std::vector<std::string> log;
    // Outlives the wrappers that the tear-down destroys.
    int destroyed = 0;
};

TEST_F(KelObjTest, EveryNotifyingSetGivesOneUpdateInOrder) {
    int a = 0, b = 0;
    std::unique_ptr<DataCellBase> ca(newDataCellIO<int>(-1, "ui_a", &a, 0, 0, 100, nullptr));
    std::unique_ptr<DataCellBase> cb(newDataCellIO<int>(-1, "ui_b", &b, 0, 0, 100, nullptr));
    auto* A = new Box(scr, &log, "A");
    auto* B = new Box(scr, &log, "B");
    ca->bind(A);
    cb->bind(B);
    static_cast<DataCellIO<int>*>(ca.get())->set(1, true);
    static_cast<DataCellIO<int>*>(cb.get())->set(1, true);
    static_cast<DataCellIO<int>*>(ca.get())->set(2, true);
    EXPECT_TRUE(log.empty()) << "nothing runs before the UI cycle";
    cycle();
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B", "A"}));
    EXPECT_EQ(kel_obj::queued_updates(), 0u);
    A->close();
    B->close();
    cycle();
    EXPECT_TRUE(ca->observers().empty()) << "a destroyed wrapper leaves its cells";
}

TEST_F(KelObjTest, WrapperClosedByWorkerGetsNoUpdateAndIsDestroyed) {

    auto* A = new Box(scr, &log, "A", &destroyed);
    A->send_update(false);
    A->send_update(true);
    std::thread worker([&] { A->close(); });
    worker.join();
    EXPECT_EQ(A->obj, nullptr);
    EXPECT_EQ(destroyed, 0) << "destruction waits for the UI thread";
    cycle();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(kel_obj::queued_updates(), 0u);
}

TEST_F(KelObjTest, DeletingParentDestroysEveryDescendantWrapperOnce) {

    auto* P = new Box(scr, &log, "P", &destroyed);
    auto* C1 = new Box(P->obj, &log, "C1", &destroyed);
    auto* C2 = new Box(P->obj, &log, "C2", &destroyed);
    new Box(C1->obj, &log, "G1", &destroyed);
    new Box(C2->obj, &log, "G2", &destroyed);
    lv_obj_del(P->obj);
    EXPECT_EQ(kel_obj::deferred_count(), 5u);
    obj_destroy_release();
    EXPECT_EQ(destroyed, 5);
    EXPECT_EQ(kel_obj::deferred_count(), 0u);
    obj_destroy_release();
    EXPECT_EQ(destroyed, 5);
}

TEST_F(KelObjTest, OneRecordPerReceiverAndHandler) {
    auto* A = new Box(scr, &log, "A");
    // key, touch (four codes), delete and the update handler
    EXPECT_EQ(A->records.size(), 4u);
    A->add_event(LV_EVENT_PRESSED, A, &Box::on_update);
    A->add_event(LV_EVENT_RELEASED, A, &Box::on_update);
    EXPECT_EQ(A->records.size(), 4u);
    kel_obj other;
    A->add_event(LV_EVENT_CLICKED, static_cast<kel_obj*>(&other), &kel_obj::on_extra);
    EXPECT_EQ(A->records.size(), 5u);
    lv_event_send(A->obj, LV_EVENT_PRESSED, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"A:touch", "A"})) << "the override is reached first, then the handler";
    A->close();
    obj_destroy_release();
}

TEST_F(KelObjTest, UpdateHandlerDeletingItsObjectStopsItsRefreshNotTheDrain) {

    auto* P = new Box(scr, &log, "P", &destroyed);
    new Box(P->obj, &log, "C", &destroyed);
    auto* Q = new Box(scr, &log, "Q", &destroyed);
    auto* R = new Box(Q->obj, &log, "R1", &destroyed);
    new Box(R->obj, &log, "R1a", &destroyed);
    new Box(Q->obj, &log, "R2", &destroyed);
    auto* N = new Box(scr, &log, "N", &destroyed);
    P->delete_self = true;
    R->delete_self = true;
    P->send_update(true);
    Q->send_update(true);
    N->send_update(false);
    cycle();
    // P's children are never refreshed; under Q, R1's subtree comes first, and R1 deleting
    // itself stops the refresh of its later siblings.
    EXPECT_EQ(log, (std::vector<std::string>{"P", "Q", "R1a", "R1", "N"}));
    EXPECT_EQ(destroyed, 4) << "P, C, R1 and R1a";
}

TEST_F(KelObjTest, WrapperDestroyedBeforeItsObjectLeavesNothingBehind) {
    auto* A = new Box(scr, &log, "A");
    lv_obj_t* o = A->obj;
    EXPECT_EQ(static_cast<kel_obj_backref*>(lv_obj_get_user_data(o))->owner, A);
    delete A;
    EXPECT_EQ(lv_obj_get_user_data(o), nullptr);
    lv_event_send(o, LV_EVENT_PRESSED, nullptr);
    lv_event_send(o, (lv_event_code_t)get_event_update(), nullptr);
    lv_obj_del(o); // DELETE reaches no freed record
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(kel_obj::deferred_count(), 0u);
}

TEST_F(KelObjTest, ReattachedWrapperLeavesTheOldObject) {
    auto* A = new Box(scr, &log, "A");
    lv_obj_t* old = A->obj;
    lv_obj_t* fresh = lv_obj_create(scr);
    A->set_lv_obj(fresh, false, true);
    EXPECT_EQ(lv_obj_get_user_data(old), nullptr);
    lv_event_send(old, LV_EVENT_PRESSED, nullptr);
    lv_obj_del(old);
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(A->is_pending_destroy());
    lv_event_send(fresh, LV_EVENT_PRESSED, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"A:touch"}));
    A->close();
    obj_destroy_release();
}

TEST_F(KelObjTest, CloseDeletesTheBackdropWithTheWidget) {

    auto* backdrop = new Box(scr, &log, "backdrop", &destroyed);
    auto* w = new Box(backdrop->obj, &log, "w", &destroyed);
    w->add_flag(LV_OBJ_FLAG_WIDGET_1);
    w->close();
    EXPECT_EQ(kel_obj::deferred_count(), 2u);
    EXPECT_EQ(lv_obj_get_child_cnt(scr), 0u);
    obj_destroy_release();
    EXPECT_EQ(destroyed, 2);
}

TEST_F(KelObjTest, ParameterViewQueueIsDeliveredByTheUiCycleSkippingDestroyedViews) {
    auto* A = new Box(scr, &log, "A", &destroyed);
    auto* B = new Box(scr, &log, "B", &destroyed);
    ViewUpdateManager& vm = ViewUpdateManager::instance();
    EXPECT_TRUE(vm.push({A, B}));
    EXPECT_EQ(vm.queued(), 2u);
    delete B;  // destroyed while its entry waits
    EXPECT_EQ(vm.queued(), 1u);
    ui_cycle();
    EXPECT_EQ(log, (std::vector<std::string>{"A"}));
    EXPECT_EQ(vm.queued(), 0u);
    EXPECT_EQ(kel_obj::queued_updates(), 0u);
    ui_cycle();
    EXPECT_EQ(log.size(), 1u) << "an entry is delivered once";
}

TEST_F(KelObjTest, GeometryWithoutObjectIsZero) {
    kel_obj none;
    int16_t a[4] = {1, 2, 3, 4};
    none.get_area(a);
    EXPECT_EQ(a[0] | a[1] | a[2] | a[3], 0);
    EXPECT_EQ(none.get_x2(), 0);
    EXPECT_EQ(none.send_event(LV_EVENT_CLICKED, nullptr), LV_RES_INV);
    auto* A = new Box(scr, &log, "A");
    A->set_pos(10, 20);
    A->set_size(30, 40);
    EXPECT_EQ(A->get_x2(), 40) << "the layout is brought up to date first";
    EXPECT_EQ(A->get_y2(), 60);
    lv_area_t c;
    A->get_coords(&c);
    EXPECT_EQ(c.x1, 10);
    EXPECT_EQ(c.y2, 59);
    A->close();
    obj_destroy_release();
}

// Content dragged past either end snaps back at once: no elastic over-scroll.
TEST_F(KelObjTest, ScrollLimiterKeepsContentBetweenItsEnds) {
    auto* A = new Box(scr, &log, "A");
    A->set_size(100, 100);
    lv_obj_set_style_pad_all(A->obj, 0, 0);
    lv_obj_t* tall = lv_obj_create(A->obj);
    lv_obj_set_size(tall, 100, 300);
    A->bind_scroll();
    lv_obj_update_layout(A->obj);
    lv_obj_scroll_to_y(A->obj, -30, LV_ANIM_OFF);
    EXPECT_EQ(lv_obj_get_scroll_y(A->obj), 0) << "past the first row";
    lv_obj_scroll_to_y(A->obj, 350, LV_ANIM_OFF);
    EXPECT_EQ(lv_obj_get_scroll_bottom(A->obj), 0) << "past the last row";
    EXPECT_EQ(lv_obj_get_scroll_y(A->obj), 200);
    lv_obj_scroll_to_y(A->obj, 50, LV_ANIM_OFF);
    EXPECT_EQ(lv_obj_get_scroll_y(A->obj), 50) << "inside the content it stays where put";
    A->close();
    obj_destroy_release();
}

TEST(CustomEvents, GetterBeforeRegistrationStops) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(get_event_update(),
                 "Custom event asserted at expression: custom_event_initialized && \"update event uninitialized\"");
}

TEST_F(KelObjTest, CustomCodesFollowTheToolkitsInOrder) {
    EXPECT_GT(get_event_gesture(), (uint32_t)_LV_EVENT_LAST);
    const uint32_t codes[] = {get_event_gesture(), get_event_update(), get_event_sub(), get_event_add(),
                              get_event_keyboard(), get_event_close(), get_event_helpinfo(), get_event_exclude(),
                              get_event_selected(), get_event_layout()};
    for (int i = 1; i < 10; i++)
        EXPECT_EQ(codes[i], codes[i - 1] + 1);
}


// A window closed earlier in the same pass of the UI timer stays a wrapper until the end of the
// cycle: its handlers still see their object, then every wrapper of the deleted tree forgets
// it (each later call does nothing), and a step its owner had asked for does not run.
struct Window : Box {
    Window(lv_obj_t* parent, std::vector<std::string>* log, int* destroyed) : Box(parent, log, "W", destroyed) {
        child = new Box(obj, log, "C", destroyed);
        add_event(LV_EVENT_DELETE, this, &Window::on_window_delete);
    }
    void on_window_delete(kas_event_t*) { log->push_back(obj ? "W sees its object" : "W lost its object"); }
    void refresh() {
        log->push_back("refresh");
        child->move_foreground();
        child->set_hidden(true);
    }
    Box* child;
    kel_deferred refresh_step{this, [this] { refresh(); }};
};

TEST_F(KelObjTest, DeletedObjectIsForgottenAfterItsHandlersAndItsStepsDoNotRun) {
    auto* w = new Window(scr, &log, &destroyed);
    Box* child = w->child;
    // The close is queued first, then the refresh: both run in the same timer pass.
    lv_async_call([](void* o) { static_cast<Window*>(o)->close(); }, w);
    w->refresh_step.request();
    auto orphan = std::make_unique<kel_deferred>([&] { child->move_foreground(); });
    orphan->request();
    lv_timer_handler();
    EXPECT_EQ(log, std::vector<std::string>{"W lost its object"}) << "close() lets go of it first";
    EXPECT_EQ(child->obj, nullptr) << "the child's wrapper forgot the freed object";
    EXPECT_TRUE(child->is_pending_destroy());
    obj_destroy_release();
    EXPECT_EQ(destroyed, 2);

    // Deleted through its parent instead: a DELETE handler added after construction still
    // sees the object.
    log.clear();
    auto* holder = new Box(scr, &log, "H");
    auto* w2 = new Window(holder->obj, &log, &destroyed);
    Box* child2 = w2->child;
    lv_obj_del(holder->obj);
    EXPECT_EQ(log, std::vector<std::string>{"W sees its object"});
    EXPECT_EQ(w2->obj, nullptr);
    EXPECT_EQ(child2->obj, nullptr);
    w2->refresh_step.request();
    lv_timer_handler();
    EXPECT_EQ(log.size(), 1u) << "no refresh of a deleted window";
    obj_destroy_release();
}

} // namespace
} // namespace osc::test

namespace osc::test {
namespace {

// The next-pass step: many requests run it once, a cancelled request never runs, and nothing
// runs after its owner is gone.
TEST_F(KelObjTest, DeferredStepRunsOnceOnTheNextPassUnlessCancelledOrGone) {
    int runs = 0;
    auto step = std::make_unique<kel_deferred>([&] { runs++; });
    step->request();
    step->request();
    EXPECT_EQ(runs, 0) << "not inside the request";
    lv_timer_handler();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(step->pending());

    step->request();
    step->cancel();
    EXPECT_FALSE(step->pending());
    lv_timer_handler();
    EXPECT_EQ(runs, 1) << "cancelled";
    step->request();
    lv_timer_handler();
    EXPECT_EQ(runs, 2) << "a request after a cancel runs";

    step->request();
    step.reset();
    lv_timer_handler();
    EXPECT_EQ(runs, 2) << "owner gone";
}

} // namespace
} // namespace osc::test

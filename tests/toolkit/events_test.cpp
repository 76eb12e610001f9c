// Event dispatch order, bubbling, custom codes and deletion.
#include <string>
#include <vector>

#include "tests/toolkit/toolkit_fixture.h"

namespace osc::test {
namespace {

std::vector<std::string>* g_order = nullptr;

void tag_cb(lv_event_t* e) {
    if (lv_event_get_code(e) != LV_EVENT_VALUE_CHANGED)
        return;
    g_order->push_back((const char*)lv_event_get_user_data(e));
}

void class_event(const lv_obj_class_t* cls, lv_event_t* e) {
    if (lv_obj_event_base(cls, e) != LV_RES_OK)
        return;
    if (lv_event_get_code(e) == LV_EVENT_VALUE_CHANGED &&
        lv_event_get_current_target(e) == lv_event_get_target(e))
        g_order->push_back("class");
}

const lv_obj_class_t kTestClass = {&lv_obj_class,
                                   nullptr,
                                   nullptr,
                                   nullptr,
                                   class_event,
                                   0,
                                   0,
                                   LV_OBJ_CLASS_EDITABLE_INHERIT,
                                   LV_OBJ_CLASS_GROUP_DEF_INHERIT,
                                   sizeof(lv_obj_t)};

using EventsTest = ToolkitTest;

TEST_F(EventsTest, CodesHaveTheirFixedValues) {
    EXPECT_EQ(LV_EVENT_PRESSED, 1u);
    EXPECT_EQ(LV_EVENT_CLICKED, 7u);
    EXPECT_EQ(LV_EVENT_SCROLL, 11u);
    EXPECT_EQ(LV_EVENT_KEY, 13u);
    EXPECT_EQ(LV_EVENT_VALUE_CHANGED, 28u);
    EXPECT_EQ(LV_EVENT_READY, 31u);
    EXPECT_EQ(LV_EVENT_CANCEL, 32u);
    EXPECT_EQ(LV_EVENT_DELETE, 33u);
    EXPECT_EQ(LV_EVENT_SIZE_CHANGED, 35u);
    EXPECT_EQ(_LV_EVENT_LAST, 39u);
    EXPECT_EQ(LV_OBJ_FLAG_CLICKABLE, 2u);
    EXPECT_EQ(LV_OBJ_FLAG_SCROLLABLE, 16u);
    EXPECT_EQ(LV_OBJ_FLAG_EVENT_BUBBLE, 4096u);
    EXPECT_EQ(LV_STATE_FOCUSED, 2);
    EXPECT_EQ(LV_PART_SCROLLBAR, 0x10000u);
    EXPECT_EQ(LV_PCT(50), (1 << 13) | 50);
    EXPECT_EQ(LV_INDEV_TYPE_POINTER, 1);
    EXPECT_EQ(LV_INDEV_TYPE_KEYPAD, 2);
    for (uint32_t expect = 40; expect < 50; expect++)
        EXPECT_EQ(lv_event_register_id(), expect);
}

TEST_F(EventsTest, ClassHandlerThenCallbacksInOrderThenBubbling) {
    std::vector<std::string> order;
    g_order = &order;
    lv_obj_t* parent = lv_obj_create(scr_);
    lv_obj_t* child = lv_obj_class_create_obj(&kTestClass, parent);
    lv_obj_class_init_obj(child);
    lv_obj_add_event_cb(child, tag_cb, LV_EVENT_ALL, (void*)"first");
    lv_obj_add_event_cb(child, tag_cb, LV_EVENT_VALUE_CHANGED, (void*)"second");
    lv_obj_add_event_cb(child, tag_cb, LV_EVENT_CLICKED, (void*)"filtered out");
    lv_obj_add_event_cb(parent, tag_cb, LV_EVENT_ALL, (void*)"parent");
    EventLog plog;
    record(parent, &plog, LV_EVENT_VALUE_CHANGED);

    EXPECT_EQ(lv_event_send(child, LV_EVENT_VALUE_CHANGED, nullptr), LV_RES_OK);
    EXPECT_EQ(order, (std::vector<std::string>{"class", "first", "second"}));

    order.clear();
    lv_obj_add_flag(child, LV_OBJ_FLAG_EVENT_BUBBLE);
    lv_event_send(child, LV_EVENT_VALUE_CHANGED, nullptr);
    EXPECT_EQ(order, (std::vector<std::string>{"class", "first", "second", "parent"}));
    ASSERT_EQ(plog.entries.size(), 1u);
    EXPECT_EQ(plog.entries[0].target, child);
    EXPECT_EQ(plog.entries[0].current, parent);

    // Deletion, size and drawing events never bubble.
    plog.clear();
    lv_obj_t* other = lv_obj_create(parent);
    lv_obj_add_flag(other, LV_OBJ_FLAG_EVENT_BUBBLE);
    EventLog all;
    record(parent, &all);
    lv_event_send(other, LV_EVENT_SIZE_CHANGED, nullptr);
    lv_event_send(other, LV_EVENT_DRAW_MAIN, nullptr);
    for (const auto& e : all.entries)
        EXPECT_NE(e.target, other);
}

TEST_F(EventsTest, SendReportsDeletionByAHandler) {
    lv_obj_t* obj = lv_obj_create(scr_);
    lv_obj_add_event_cb(
        obj, [](lv_event_t* e) { lv_obj_del(lv_event_get_target(e)); }, LV_EVENT_CLICKED, nullptr);
    bool later_called = false;
    lv_obj_add_event_cb(
        obj, [](lv_event_t* e) { *(bool*)lv_event_get_user_data(e) = true; }, LV_EVENT_CLICKED,
        &later_called);
    EXPECT_EQ(lv_event_send(obj, LV_EVENT_CLICKED, nullptr), LV_RES_INV);
    EXPECT_FALSE(later_called);
    EXPECT_FALSE(lv_obj_is_valid(obj));
}

TEST_F(EventsTest, DeleteReachesParentThenEachSubtreeInOrder) {
    std::vector<std::string> order;
    g_order = &order;
    auto named = [](lv_obj_t* o, const char* name) {
        lv_obj_add_event_cb(
            o, [](lv_event_t* e) { g_order->push_back((const char*)lv_event_get_user_data(e)); },
            LV_EVENT_DELETE, (void*)name);
    };
    lv_obj_t* p = lv_obj_create(scr_);
    lv_obj_t* a = lv_obj_create(p);
    lv_obj_t* a1 = lv_obj_create(a);
    lv_obj_t* b = lv_obj_create(p);
    named(p, "P");
    named(a, "A");
    named(a1, "A1");
    named(b, "B");
    EventLog scr_log;
    record(scr_, &scr_log, LV_EVENT_CHILD_CHANGED);
    lv_obj_del(p);
    EXPECT_EQ(order, (std::vector<std::string>{"P", "A", "A1", "B"}));
    for (lv_obj_t* o : {p, a, a1, b})
        EXPECT_FALSE(lv_obj_is_valid(o));
    EXPECT_EQ(scr_log.entries.size(), 1u);
    EXPECT_EQ(lv_obj_get_child_cnt(scr_), 0u);
}

TEST_F(EventsTest, ObjectDeletingItselfInDeleteHandlerIsDeletedOnce) {
    int deletes = 0;
    lv_obj_t* obj = lv_obj_create(scr_);
    lv_obj_add_event_cb(
        obj,
        [](lv_event_t* e) {
            ++*(int*)lv_event_get_user_data(e);
            lv_obj_del(lv_event_get_target(e));
        },
        LV_EVENT_DELETE, &deletes);
    lv_obj_del(obj);
    EXPECT_EQ(deletes, 1);
    EXPECT_FALSE(lv_obj_is_valid(obj));
}

TEST_F(EventsTest, RemoveByCallbackAndUserData) {
    lv_obj_t* obj = lv_obj_create(scr_);
    int a = 0, b = 0;
    auto cb = [](lv_event_t* e) { ++*(int*)lv_event_get_user_data(e); };
    lv_obj_add_event_cb(obj, cb, LV_EVENT_CLICKED, &a);
    lv_obj_add_event_cb(obj, cb, LV_EVENT_CLICKED, &b);
    EXPECT_TRUE(lv_obj_remove_event_cb_with_user_data(obj, cb, &a));
    EXPECT_FALSE(lv_obj_remove_event_cb_with_user_data(obj, cb, &a));
    lv_event_send(obj, LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

struct Juggler {
    lv_obj_t* obj;
    int runs_first = 0, runs_removed = 0, runs_added = 0;
};
Juggler g_j;

TEST_F(EventsTest, CallbacksAddedOrRemovedDuringDispatchAreSafe) {
    g_j = Juggler{lv_obj_create(scr_)};
    // The first callback removes the second and adds a third in the middle of the dispatch.
    lv_obj_add_event_cb(
        g_j.obj,
        [](lv_event_t*) {
            g_j.runs_first++;
            lv_obj_remove_event_cb_with_user_data(g_j.obj, nullptr, (void*)2);
            lv_obj_add_event_cb(
                g_j.obj, [](lv_event_t*) { g_j.runs_added++; }, LV_EVENT_CLICKED, (void*)3);
        },
        LV_EVENT_CLICKED, (void*)1);
    lv_obj_add_event_cb(
        g_j.obj, [](lv_event_t*) { g_j.runs_removed++; }, LV_EVENT_CLICKED, (void*)2);
    lv_event_send(g_j.obj, LV_EVENT_CLICKED, nullptr);
    EXPECT_EQ(g_j.runs_first, 1);
    EXPECT_EQ(g_j.runs_removed, 0);
    EXPECT_EQ(g_j.runs_added, 1);
}

TEST_F(EventsTest, KeyEventCarriesThe32BitKey) {
    lv_obj_t* obj = lv_obj_create(scr_);
    static uint32_t seen = 0;
    lv_obj_add_event_cb(
        obj, [](lv_event_t* e) { seen = lv_event_get_key(e); }, LV_EVENT_KEY, nullptr);
    uint32_t key = 130u | (7u << 16);
    lv_event_send(obj, LV_EVENT_KEY, &key);
    EXPECT_EQ(seen, key);
}

} // namespace
} // namespace osc::test

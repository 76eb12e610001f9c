// The displayed items: capacity with the readouts, adding and removing, the cells that mirror
// the list, the rebuild after a settings load, the display interlock and the statistics
// settings.
#include "data/language/LanguagePromptMessage.h"
#include "tests/ui/10_3_inch/meas/meas_control_fixture.h"

namespace {

constexpr std::uint8_t MAX = 0, FREQ = 24, VRMS = 57, IRMS = 60, RIPPLE_PKPK = 80, TURN_ON = 82;

// The English text of the full-area prompt, from the language package.
std::string full_text() {
    LanguagePromptMessage::instance().load(std::string(OSC_SOURCE_DIR) + "/assets/language/LNG_00/PromptMessage.xml");
    return LanguagePromptMessage::instance().get_text("MSG_WARNING_PARAM_FULL");
}

// n distinct single-source items (item k on source k % 4).
void add_distinct(kel_meas_control& m, int n) {
    for (int k = 0; k < n; ++k)
        m.add_item(static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(k % 4), static_cast<std::uint8_t>(k % 4));
}

} // namespace

TEST_F(MeasControlTest, CapacityCountsItemsAndReadoutsSwitchedOn) {
    ASSERT_EQ(full_text(), "Parameter list is full");
    struct Case {
        const char* name;
        int items, counters, dvms;
        bool accepted;
    } cases[] = {
        {"17_items_4_voltmeter_readouts_full", 17, 0, 4, false},
        {"16_items_5_counter_readouts_full", 16, 5, 0, false},
        {"20_items_no_readouts_take_the_21st", 20, 0, 0, true},
        {"21_items_refuse_the_22nd", 21, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m->clear_items();
        m->clear_actions();
        fakes.install(meas_engine_links().counter.open_num, [&] { return c.counters; });
        fakes.install(meas_engine_links().dvm.open_num, [&] { return c.dvms; });
        add_distinct(*m, c.items);
        drain_prompts();
        const auto list_before = listed();
        const auto cells_before = cell_triples();
        const std::size_t actions_before = m->take_actions().size();

        m->add_item(40, 2, 3);  // RATIO CH3/CH4, not listed yet

        if (c.accepted) {
            EXPECT_EQ(listed().size(), list_before.size() + 1);
            EXPECT_EQ(m->get_custom_count(), c.items + 1);
            EXPECT_EQ(last_prompt_key_text(), "");
        } else {
            EXPECT_EQ(listed(), list_before);
            EXPECT_EQ(cell_triples(), cells_before);
            EXPECT_EQ(m->take_actions().size(), actions_before);
            EXPECT_EQ(last_prompt_key_text(), full_text());
        }
    }
}

TEST_F(MeasControlTest, AddingAndRemovingQueueActionsAndMoveTheIndicator) {
    m->add_item(FREQ, 0, 0);
    m->add_item(FREQ, 0, 0);  // the duplicate check belongs to the callers
    EXPECT_EQ(listed(), (std::vector<Triple>{{FREQ, 0, 0}, {FREQ, 0, 0}}));
    EXPECT_TRUE(m->is_item_in_list(FREQ, 0, 0));
    EXPECT_FALSE(m->is_item_in_list(FREQ, 1, 1));
    EXPECT_FALSE(m->is_item_in_list(84, 0, 0));
    EXPECT_EQ(m->get_indicator_param_index(), FREQ);

    m->clear_items();
    m->clear_actions();
    m->add_item(MAX, 1, 1);
    EXPECT_EQ(m->get_indicator_param_index(), MAX);
    EXPECT_EQ(m->get_indicator_src1(), 1);
    m->remove_item(MAX, 0, 0);  // other sources: nothing removed
    EXPECT_EQ(listed(), (std::vector<Triple>{{MAX, 1, 1}}));
    m->remove_item(MAX, 1, 1);
    EXPECT_TRUE(listed().empty());
    // The only measurement item is gone: the indicator shows none.
    EXPECT_EQ(m->get_indicator_param_index(), MEAS_NO_INDICATOR);
    EXPECT_EQ(m->get_indicator_src1(), 0);
    EXPECT_EQ(m->get_indicator_src2(), 0);

    const auto actions = m->take_actions();
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[0]->action, 1);
    EXPECT_EQ(actions[1]->action, 0);
    EXPECT_EQ(actions[1]->src1, 1);
}

TEST_F(MeasControlTest, PowerItemsTakeThePowerAnalysisSources) {
    m->add_item(VRMS, 3, 3);
    EXPECT_TRUE(listed().empty()) << "no power analysis: no source set to place it on";

    int ripple = 1;
    fakes.install(meas_power_links().power_sources, [](MeasPowerSources* s) {
        *s = {0, 1, 2, 3};
        return true;
    });
    fakes.install(meas_power_links().power_ripple_source, [&] { return ripple; });
    m->add_item(VRMS, 5, 9);
    m->add_item(IRMS, 5, 9);
    m->add_item(RIPPLE_PKPK, 5, 9);
    m->add_item(TURN_ON, 5, 9);
    m->add_item(84, 0, 0);  // no such item
    EXPECT_EQ(listed(), (std::vector<Triple>{{VRMS, 0, 0}, {IRMS, 1, 1}, {RIPPLE_PKPK, 1, 1}, {TURN_ON, 0, 2}}));
    EXPECT_EQ(m->get_indicator_param_index(), MEAS_NO_INDICATOR) << "power items are no indicator item";

    m->remove_item(VRMS, 5, 9);  // power items match on the item alone
    EXPECT_FALSE(m->is_item_in_list(VRMS, 0, 0));
    m->add_item(MAX, 0, 0);
    m->remove_items_of_kind(3);
    EXPECT_EQ(listed(), (std::vector<Triple>{{MAX, 0, 0}}));
}

TEST_F(MeasControlTest, ClearItemsEmptiesTheCellsWithoutActions) {
    add_distinct(*m, 3);
    const std::size_t actions = m->take_actions().size();
    m->clear_items();
    EXPECT_EQ(m->get_custom_count(), 0);
    EXPECT_EQ(cell_triples(), std::vector<Triple>(MEAS_CUSTOM_SLOTS, Triple{84, 0, 0}));
    EXPECT_EQ(m->take_actions().size(), actions);
    EXPECT_EQ(m->get_indicator_param_index(), MEAS_NO_INDICATOR);
}

TEST_F(MeasControlTest, RebuildAfterASettingsLoad) {
    struct Case {
        const char* name;
        std::vector<Triple> listed_before, cells, expected;
    } cases[] = {
        {"bad_triple_skipped", {}, {{0, 0, 0}, {84, 1, 1}}, {{0, 0, 0}}},
        {"already_listed_skipped", {{24, 1, 1}}, {{24, 1, 1}, {1, 2, 2}}, {{24, 1, 1}, {1, 2, 2}}},
        // A triple repeated inside the cells is listed once.
        {"duplicate_inside_cells_once", {}, {{24, 0, 0}, {24, 0, 0}, {0, 1, 1}}, {{24, 0, 0}, {0, 1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m->clear_items();
        for (const Triple& t : c.listed_before)
            m->add_item(t.item, t.src1, t.src2);
        load_cells(c.cells);
        EXPECT_TRUE(m->sync_model_custom_to_control());
        EXPECT_EQ(listed(), c.expected);
        EXPECT_EQ(m->get_custom_count(), c.expected.size());
    }
}

// A full area as stored: the cells hold 21 items and "custom_count" 21 while the list is still
// empty. Every one of them comes back.
TEST_F(MeasControlTest, AFullStoredAreaComesBackWhole) {
    std::vector<Triple> stored;
    for (int k = 0; k < MEAS_MAX_TILES; ++k)
        stored.push_back({k, k % 4, k % 4});
    load_cells(stored);
    m->check_custom_param();
    EXPECT_EQ(listed(), stored);
    EXPECT_EQ(m->get_custom_count(), MEAS_MAX_TILES);
    EXPECT_EQ(last_prompt_key_text(), "");
}

TEST_F(MeasControlTest, CheckAfterLoadRepairsDisplaysAndDropsPowerItems) {
    fakes.install(meas_power_links().power_sources, [](MeasPowerSources* s) {
        *s = {0, 1, 2, 3};
        return true;
    });
    m->model()->snap_is_on->set(true, false);
    m->model()->meas_is_on->set(true, false);
    load_cells({{VRMS, 0, 0}, {MAX, 0, 0}});
    m->check_custom_param();
    EXPECT_FALSE(m->get_snap_is_on());
    EXPECT_FALSE(m->get_meas_is_on());
    EXPECT_EQ(listed(), (std::vector<Triple>{{MAX, 0, 0}}));
    const auto actions = m->take_actions();
    ASSERT_EQ(actions.size(), 3u);
    EXPECT_EQ(actions[0]->item, VRMS);
    EXPECT_EQ(actions[2]->item, VRMS);
    EXPECT_EQ(actions[2]->action, 0);
}

TEST_F(MeasControlTest, MeasurementAndSnapshotDisplaysExcludeEachOther) {
    m->set_snap_is_on(true, true);
    dc_source(0, 1.0);
    m->get_snapshot_list();
    m->set_meas_is_on(true, true);
    EXPECT_FALSE(m->get_snap_is_on());
    for (const MeasSnapshotEntry& e : m->get_snapshot_list())
        EXPECT_EQ(e.valid, 0);
    m->set_snap_is_on(true, true);
    EXPECT_FALSE(m->get_meas_is_on());
    EXPECT_TRUE(m->get_snap_is_on());
}

TEST_F(MeasControlTest, StatisticsSettingsResetEveryRecord) {
    int counter_limit = 0, dvm_limit = 0;
    fakes.install(meas_engine_links().counter.set_statistics_limit, [&](int l) { counter_limit = l; });
    fakes.install(meas_engine_links().dvm.set_statistics_limit, [&](int l) { dvm_limit = l; });
    m->add_item(MAX, 0, 0);
    struct Case {
        const char* name;
        bool unlimited;
        std::uint16_t requested, stored;
        int limit;
    } cases[] = {
        {"below_range", false, 5, 10, 10},
        {"above_range", false, 20000, 10000, 10000},
        // The setting still reads unlimited: the window stays unlimited.
        {"while_unlimited", true, 500, 500, MEAS_STATISTICS_UNLIMITED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m->model()->stati_unlimit->set(c.unlimited, false);
        auto item = m->get_item_list().front();
        {
            std::lock_guard<std::mutex> g(meas_engine_mutex());
            item->statistics.add(1.0f);
        }
        m->set_disp_count(7, false);
        m->set_stati_max_count(c.requested, true);
        EXPECT_EQ(m->get_stati_max_count(), c.stored);
        EXPECT_EQ(item->statistics.count, 0);
        EXPECT_EQ(item->statistics.limit, c.limit);
        EXPECT_EQ(counter_limit, c.limit);
        EXPECT_EQ(dvm_limit, c.limit);
        EXPECT_EQ(m->get_disp_count(), 0u);
    }
    m->set_stati_unlimit(false, true);
    EXPECT_EQ(m->get_item_list().front()->statistics.limit, 500);
    m->set_stati_unlimit(true, true);
    m->add_item(FREQ, 0, 0);
    EXPECT_EQ(m->get_item_list().back()->statistics.limit, MEAS_STATISTICS_UNLIMITED) << "new items follow";
}

TEST_F(MeasControlTest, GateBetweenCursorsTurnsTheCursorTypeToZero) {
    std::vector<int> types;
    m->set_meas_area(1, true);  // no cursor control: nothing to switch
    fakes.install(meas_cursor_links().cursor_set_type, [&](int t, bool) { types.push_back(t); });
    m->set_meas_area(0, true);
    m->set_meas_area(1, true);
    EXPECT_EQ(types, std::vector<int>{0});
    EXPECT_EQ(m->get_meas_area(), 1);
}

TEST_F(MeasControlTest, SourceAndItemFacts) {
    EXPECT_FALSE(kel_meas_control::is_digital_source(7));
    EXPECT_TRUE(kel_meas_control::is_digital_source(8));
    EXPECT_TRUE(kel_meas_control::is_digital_source(23));
    EXPECT_FALSE(kel_meas_control::is_digital_source(24));
    EXPECT_TRUE(kel_meas_control::is_digital_capable_item(24));
    EXPECT_FALSE(kel_meas_control::is_digital_capable_item(25));
    EXPECT_TRUE(kel_meas_control::is_digital_capable_item(55));
    EXPECT_FALSE(kel_meas_control::is_digital_capable_item(56));
    EXPECT_EQ(kel_meas_control::get_power_item_group(67), 2);
    EXPECT_EQ(kel_meas_control::get_power_item_group(81), 8);
    EXPECT_EQ(kel_meas_control::get_power_item_group(55), 10);

    EXPECT_TRUE(m->get_source_state(5).measurable) << "no math controller: type 0";
    fakes.install(meas_math_links().math_type, [](int ch) { return ch == 5 ? 2 : 0; });
    EXPECT_FALSE(m->get_source_state(5).measurable);
    EXPECT_TRUE(m->get_source_state(6).measurable);
    EXPECT_TRUE(m->get_source_state(9).digital);
}

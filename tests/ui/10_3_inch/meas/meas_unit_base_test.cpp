// The result tile base: the statistics rows, the two looks and the miniature choice, the header
// layout, integer rounding, and the touches that reach the subclass's handlers.
#include <mutex>
#include <string>

#include "data/lvgl_interface/kel_label.h"
#include "ui/10_3_inch/meas/kel_meas_unit_base.h"
#include "ui/10_3_inch/meas/kel_stati_histogram.h"
#include "ui/10_3_inch/meas/kel_stati_trend.h"
#include "tests/ui/10_3_inch/meas/meas_ui_fixture.h"

namespace osc::test {
namespace {

// A tile that counts its handler calls.
class CountingTile : public kel_meas_unit_base {
public:
    using kel_meas_unit_base::kel_meas_unit_base;
    void delete_handle() override { deletes++; }
    void click_handle() override { clicks++; }
    void value_update_handle() override { updates++; }
    int deletes = 0, clicks = 0, updates = 0;
};

std::string text(kel_label* l) { return lv_label_get_text(l->obj); }
bool hidden(kel_obj* o) { return o->has_flag(LV_OBJ_FLAG_HIDDEN); }

TEST_F(MeasUiTest, EmptyRecordShowsFiveDashRowsWhileStatisticsAreOn) {
    m().set_stati_is_on(true, false);
    auto* tile = new CountingTile(gScreen());
    tile->value_label->set_text("1.5V");
    osc::MeasStatistics empty(3, 4, false);
    tile->set_statistics(empty);
    EXPECT_TRUE(tile->show_statistics("V"));
    for (kel_label* l : {tile->max_label, tile->min_label, tile->mean_label, tile->sigma_label, tile->count_label})
        EXPECT_EQ(text(l), "---");
    EXPECT_EQ(text(tile->value_label), "1.5V") << "the subclass's value row stays";
    EXPECT_EQ(tile->decimals, 3);
    EXPECT_EQ(tile->digits, 4);

    osc::MeasStatistics r(4, 5, false);
    r.add(1.0f);
    r.add(3.0f);
    tile->set_statistics(r);
    tile->show_statistics("V");
    EXPECT_EQ(text(tile->max_label), "3.0000V");
    EXPECT_EQ(text(tile->min_label), "1.0000V");
    EXPECT_EQ(text(tile->mean_label), "2.0000V");
    EXPECT_EQ(text(tile->sigma_label), "1.0000V");
    EXPECT_EQ(text(tile->count_label), "2");
    EXPECT_EQ(tile->get_statistics().window.size(), 2u) << "a deep copy";

    m().set_stati_is_on(false, false);
    tile->set_statistics(empty);
    EXPECT_FALSE(tile->show_statistics("V"));
    EXPECT_EQ(text(tile->count_label), "2") << "off: the rows are left alone";
}

TEST_F(MeasUiTest, IntegerMeansRoundHalfAwayFromZeroButTheExtremesDoNot) {
    m().set_stati_is_on(true, false);
    auto* tile = new CountingTile(gScreen());
    osc::MeasStatistics r(4, 5, true);
    r.count = 2;
    r.max = 2.5f;
    r.min = -2.5f;
    r.mean = 2.5f;
    r.deviation = 0.5f;
    tile->set_statistics(r);
    tile->show_statistics("");
    EXPECT_EQ(text(tile->mean_label), "3");
    EXPECT_EQ(text(tile->sigma_label), "1");
    EXPECT_EQ(text(tile->max_label), "2.5") << "not rounded";
    r.mean = -2.5f;
    tile->set_statistics(r);
    tile->show_statistics("");
    EXPECT_EQ(text(tile->mean_label), "-3");
}

TEST_F(MeasUiTest, FigureTypeSwapsTheMiniatureOnlyWhileStatisticsAreOn) {
    auto* tile = new CountingTile(gScreen());
    EXPECT_TRUE(hidden(tile->histogram));
    EXPECT_TRUE(hidden(tile->trend));
    EXPECT_TRUE(hidden(tile->max_label));
    EXPECT_FALSE(hidden(tile->value_label));
    const int16_t plain_h = tile->get_height();

    m().set_figure_type(1, true);
    cycle();
    EXPECT_TRUE(hidden(tile->histogram)) << "statistics off: nothing visible changes";
    EXPECT_TRUE(hidden(tile->trend));

    m().set_stati_is_on(true, true);
    cycle();
    EXPECT_TRUE(tile->is_trend_mode()) << "the choice is taken when statistics come on";
    EXPECT_FALSE(hidden(tile->trend));
    EXPECT_TRUE(hidden(tile->histogram));
    EXPECT_FALSE(hidden(tile->count_label));
    EXPECT_GT(tile->get_height(), plain_h) << "the statistics background";

    m().set_figure_type(0, true);
    cycle();
    EXPECT_FALSE(tile->is_trend_mode());
    EXPECT_FALSE(hidden(tile->histogram));
    EXPECT_TRUE(hidden(tile->trend));

    m().set_stati_is_on(false, true);
    cycle();
    EXPECT_TRUE(hidden(tile->histogram));
    EXPECT_EQ(tile->get_height(), plain_h);
}

TEST_F(MeasUiTest, SourceLabelsNeverStandLeftOfFortyAndTheNameScrolls) {
    auto* tile = new CountingTile(gScreen());
    tile->src1_label->set_text("C1-");
    tile->src2_label->set_text("C2");
    tile->layout_labels();
    const int16_t short_x = tile->src1_label->get_x();
    EXPECT_GT(short_x, 40);
    EXPECT_EQ(tile->name_label->get_width(), short_x - 6);
    EXPECT_EQ(tile->src2_label->get_x(), short_x + tile->src1_label->get_text_width());
    EXPECT_EQ(tile->src2_label->get_x() + tile->src2_label->get_text_width(), tile->delete_btn->get_x() - 2)
        << "right up to the delete button";
    EXPECT_EQ(tile->src1_label->get_y(), 6);
    // A long name scrolls cut mid-letter: its text stops a clear gap before the source's.
    tile->name_label->set_text("Counter - Frequency");
    lv_obj_update_layout(tile->obj);
    lv_area_t name_text;
    lv_obj_get_content_coords(tile->name_label->obj, &name_text);
    EXPECT_GE(tile->src1_label->obj->coords.x1 - name_text.x2, 6) << "the name's text runs into the source";

    tile->src1_label->set_text("A very long source-");
    tile->src2_label->set_text("and another one");
    tile->layout_labels();
    EXPECT_EQ(tile->src1_label->get_x(), 40);
    EXPECT_EQ(tile->name_label->get_width(), 34);
    EXPECT_EQ(lv_label_get_long_mode(tile->name_label->obj), LV_LABEL_LONG_SCROLL_CIRCULAR);
}

TEST_F(MeasUiTest, TouchesReachTheirOwnHandlersOnly) {
    auto* tile = new CountingTile(gScreen());
    tile->set_pos(100, 100);
    cycle();
    tap_obj(tile->delete_btn);
    EXPECT_EQ(tile->deletes, 1);
    EXPECT_EQ(tile->clicks, 0) << "the delete button's click is not the tile's";
    tap_obj(tile->value_label);
    EXPECT_EQ(tile->clicks, 1);
    EXPECT_EQ(tile->deletes, 1);

    const int before = tile->updates;
    m().set_stati_max_count(500, true);
    cycle();
    EXPECT_EQ(tile->updates, before + 1);
    m().set_stati_unlimit(true, true);
    cycle();
    EXPECT_GT(tile->updates, before + 1);
}

TEST_F(MeasUiTest, TilesShowACopyTakenUnderTheEngineLockNeverTheLiveRecord) {
    m().set_stati_is_on(true, false);
    m().add_item(0, 0, 0);
    const MeasItemList live = m().get_item_list();
    ASSERT_EQ(live.size(), 1u);
    {
        std::lock_guard<std::mutex> l(meas_engine_mutex());  // as the measurement thread adds
        live[0]->statistics.add(1.0f);
        live[0]->valid = 1;
        live[0]->value = 1.0f;
    }
    stMeasureCustomParam copy(MEAS_NO_ITEM, 0, 0, false, 100);
    ASSERT_TRUE(m().copy_item(0, 0, 0, &copy));
    EXPECT_EQ(copy.valid, 1);
    auto* tile = new CountingTile(gScreen());
    tile->set_statistics(copy.statistics);
    tile->histogram->set_bins(&copy.statistics.histogram);
    tile->trend->set_points(copy.statistics.trend);
    {
        std::lock_guard<std::mutex> l(meas_engine_mutex());
        live[0]->statistics.add(5.0f);
    }
    tile->show_statistics("V");
    EXPECT_EQ(tile->get_statistics().count, 1);
    EXPECT_EQ(text(tile->max_label), "1.0000V") << "the later value reached only the live record";
    EXPECT_EQ(tile->histogram->get_bins().size(), 1u);
    EXPECT_EQ(tile->trend->get_points().size(), 1u);
    EXPECT_FALSE(m().copy_item(1, 0, 0, &copy)) << "not displayed";
    m().clear_items();
}

TEST_F(MeasUiTest, ABaseTileIgnoresTouches) {
    auto* tile = new kel_meas_unit_base(gScreen());
    tile->set_pos(50, 50);
    cycle();
    tap_obj(tile->delete_btn);
    tap_obj(tile);
    cycle();
    EXPECT_NE(tile->obj, nullptr);
    EXPECT_EQ(tile->get_statistics().count, 0);
}

} // namespace
} // namespace osc::test

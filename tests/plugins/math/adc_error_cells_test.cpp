// The ADC error statistics cells and the tap table.
#include "data/sys_param/DataCellBase.h"
#include "data/sys_param/DataCellIO.h"
#include "plugins/math/adc_error_cells.h"
#include "tests/support/temp_root.h"

#include <gtest/gtest.h>

TEST(AdcErrorCells, TapTableRefusesIndexesOutsideIt) {
    const struct {
        int row, column;
        bool stored;
    } rows[] = {{0, 0, true}, {1, 11, true}, {2, 0, false}, {0, 12, false}, {-1, 3, false}, {1, -1, false},
                {256, 0, false}};
    for (const auto& r : rows)
        EXPECT_EQ(adc_tap_set(r.row, r.column, 77), r.stored) << r.row << "," << r.column;
    EXPECT_EQ(adc_tap_table_get()[1][11], 77);
    EXPECT_EQ(adc_tap_table_get()[0][1], 0);
}

TEST(AdcErrorCells, ReadRaisesTheSeenFlagAndClearResets) {
    osc::test::TempRoot root;
    adc_error_cells_init();
    adc_err_clear();
    int win0 = -1, err0 = -1;
    EXPECT_EQ(adc_err_read(&win0, &err0, nullptr, nullptr), 0);
    EXPECT_EQ(err0, 0);
    EXPECT_EQ(adc_err_seen(), 0);
    DataCellIO<int>* err1 = nullptr;
    {
        std::lock_guard<std::mutex> g(DataCellBase::param_mtx);
        err1 = static_cast<DataCellIO<int>*>(DataCellBase::param.at("adc1_err_cnt"));
    }
    err1->set(3, false);
    int win1 = -1, e1 = -1;
    adc_err_read(nullptr, nullptr, &win1, &e1);
    EXPECT_EQ(e1, 3);
    EXPECT_EQ(adc_err_seen(), 1);
    adc_err_clear();
    EXPECT_EQ(adc_err_seen(), 0);
    EXPECT_EQ(err1->get(), 0);
    std::int16_t a = 5, b = 5;
    adc_scan_pair_get(&a, &b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(adc_test_stop_set(1), 1);
    EXPECT_EQ(adc_test_stop(), 1);
}

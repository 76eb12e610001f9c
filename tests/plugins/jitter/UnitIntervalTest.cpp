#include "plugins/jitter/UnitInterval.h"

#include <gtest/gtest.h>

namespace osc::jitter {
namespace {

std::vector<double> FromIntervals(const std::vector<double>& d, double start = 3.0)
{
    std::vector<double> e{start};
    for (double v : d) e.push_back(e.back() + v);
    return e;
}

TEST(UnitInterval, EstimateCases)
{
    struct Case {
        const char* name;
        std::vector<double> intervals;
        bool isData;
        float ui;
    } cases[] = {
        {"clock pattern", std::vector<double>(20, 10.0), false, 10.0f},
        {"data runs", {10, 20, 10, 30, 10}, true, 10.0f},
        {"first histogram peak wins", {10, 10, 3, 7, 10}, true, 40.0f / 12.0f},
        {"glitch interval makes it clock-like",
         {1, 2, 2, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 5, 12},
         false,
         // sum 67 over the rounded UI counts 0+0+0+1+1+1+1+1+1+1+1+1+1+1+1+2 = 14
         67.0f / 14.0f},
        {"two edges", {7.2}, false, 7.2f},
        {"slow signal beyond 16-bit counts", {40000, 40000, 80000, 40000}, true, 40000.0f},
    };
    for (const auto& c : cases) {
        float ui = -1.0f;
        EXPECT_EQ(UnitInterval::EstimateUnitInterval(FromIntervals(c.intervals), ui), c.isData) << c.name;
        EXPECT_FLOAT_EQ(ui, c.ui) << c.name;
    }
}

TEST(UnitInterval, NothingToEstimate)
{
    float ui = -1.0f;
    EXPECT_FALSE(UnitInterval::EstimateUnitInterval({5.0}, ui));
    EXPECT_EQ(ui, 0.0f);
    EXPECT_FALSE(UnitInterval::EstimateUnitInterval({1.0, 1.2, 1.4}, ui)) << "every interval rounds to 0";
    EXPECT_EQ(ui, 0.0f);
}

TEST(UnitInterval, GridHasOneEdgePerUi)
{
    std::vector<std::int32_t> index{99};
    const auto grid = UnitInterval::BuildUiGrid(FromIntervals({10, 20, 10, 30, 10}, 0.0), 10.0f, index);
    EXPECT_EQ(grid, (std::vector<double>{0, 10, 20, 30, 40, 50, 60, 70}));
    EXPECT_EQ(index, (std::vector<std::int32_t>{0, 1, 3, 4, 7}));
}

TEST(UnitInterval, GridDropsEdgesCloserThanHalfAUi)
{
    std::vector<std::int32_t> index;
    const auto grid = UnitInterval::BuildUiGrid({0.0, 10.0, 13.0, 20.0, 30.0}, 10.0f, index);
    EXPECT_EQ(grid, (std::vector<double>{0, 10, 20}));
    EXPECT_EQ(index, (std::vector<std::int32_t>{0, 1, 2}));
    EXPECT_TRUE(UnitInterval::BuildUiGrid({0.0, 2.0}, 10.0f, index).empty());
    EXPECT_TRUE(UnitInterval::BuildUiGrid({0.0, 10.0}, 0.0f, index).empty());
}

} // namespace
} // namespace osc::jitter

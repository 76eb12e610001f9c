// Placement rules of the position markers, level lines, record miniature and trigger marker.
#include "ui/10_3_inch/dock/kel_scr_pos_miniature.h"
#include "ui/10_3_inch/dock/level_line_geometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Area 424 high, middle 212, marker 18 high.
struct MarkerCase {
    const char* name;
    int pos;
    int angle;
    int marker_y;
};
const MarkerCase kMarkerCases[] = {
    {"zero_centres_on_the_middle", 0, 0, 212 - 9},
    {"thousand_a_quarter_up", 1000, 0, 106 - 9},
    {"two_thousand_on_the_top_edge_unrotated", 2000, 0, 0 - 9},
    {"beyond_the_top_sticks_rotated", 2001, -900, 0},
    {"below_the_bottom_sticks_rotated", -2500, 900, 424 - 18},
};

TEST(ChannelPositionMarker, PlacementTable) {
    for (const MarkerCase& c : kMarkerCases) {
        const ch_pos_place p = place_ch_pos_marker(c.pos, 424, 212, 212, 18);
        EXPECT_EQ(p.angle, c.angle) << c.name;
        EXPECT_EQ(p.marker_y, c.marker_y) << c.name;
    }
}

TEST(LevelLine, BeyondTheEdgeStopsAtTheEdgeWithTheMarkerCentredOnIt) {
    // 4000 units below the middle is far outside a 424-pixel area.
    // A 2-pixel line keeps both its rows inside the area.
    const level_line_place below = place_level_line(4000, 424, 212, 2, 18);
    EXPECT_EQ(below.line_y, 424 - 2);
    EXPECT_EQ(below.marker_y, 424 - 9);
    const level_line_place above = place_level_line(-4000, 424, 212, 2, 18);
    EXPECT_EQ(above.line_y, 0);
    EXPECT_EQ(above.marker_y, -9);
    const level_line_place mid = place_level_line(1000, 424, 212, 2, 18);
    EXPECT_FLOAT_EQ(mid.pos_y, 318.0f);
    EXPECT_EQ(mid.marker_y, 318 - 9);
}

TEST(LevelLine, DragBeforeLayoutIsIgnoredAndSmallAreasKeepTheirScale) {
    float u = 0;
    EXPECT_FALSE(drag_units(10, 0, kLevelUnitsPerArea, &u)) << "no height yet: no division";
    // An area under 4000 pixels still scales (integer height / 4000 would be 0).
    ASSERT_TRUE(drag_units(53, 424, kLevelUnitsPerArea, &u));
    EXPECT_NEAR(u, 500.0f, 0.01f);
    ASSERT_TRUE(drag_units(10, 424, 200.0f, &u)); // decode drags: a twentieth of the travel
    EXPECT_NEAR(u, 10 / (424 / 200.0f), 1e-4);
}

TEST(RecordMiniature, PointersSpanTheWindowAndAnEmptyRecordGivesZero) {
    int a = -1, b = -1;
    miniature_pointer_x(250, 750, 0, 1000, 200, &a, &b);
    EXPECT_EQ(a, 50);
    EXPECT_EQ(b, 150);
    miniature_pointer_x(250, 750, 400, 400, 200, &a, &b);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
}

TEST(TriggerMarker, CentresOnTheOffsetAndNeverPassesTheRightLimit) {
    EXPECT_EQ(trigger_marker_x(0, 1000, 3, 14), 3 - 7);
    EXPECT_EQ(trigger_marker_x(500, 1000, 3, 14), 3 + 500 - 7);
    EXPECT_EQ(trigger_marker_x(1000, 1000, 3, 14), 1000 - 14 + 3);
    EXPECT_EQ(trigger_marker_x(1000, 400, 3, 14), 400 - 14 + 3);
}

} // namespace

// A decoded bus drawn on a plain canvas: segments between the records' columns, the idle
// line between them, no segment for a CAN end-of-frame, red for a flagged field, the tag.
#include "tests/core/hardware/hw_test_rig.h"
#include "tests/plugins/decode/decode_fixture.h"

#include "plugins/decode/DecodeBusDraw.h"
#include "plugins/decode/DecodeRecordStore.h"
#include "plugins/decode/DecodeSystem.h"
#include "data/sys_param/sys_param.h"

#include <cstring>

namespace {

DecodeRecord rec(int code_flag, std::uint32_t start, std::uint32_t data, std::uint32_t end) {
    DecodeRecord r{};
    std::memcpy(r.marker, DECODE_MARKER, 3);
    r.code_flag = static_cast<std::uint8_t>(code_flag);
    r.start = start;
    r.data = data;
    r.end = end;
    return r;
}

std::uint32_t rgb(const plain_canvas& c, int x, int y) { return c.at(x, y) & 0xFFFFFF; }

class DecodeDraw : public DecodeTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(hw_rig().attached);
        DecodeTest::SetUp();
        decode_system_init();
        live = DecodeControl::instance();
        ASSERT_NE(live, nullptr);
        DecodeLinks l = fake_links();
        l.source_info = [](int, DATA_ZOOM_INFO* out) {
            out->Left = 1000;
            out->Right = 11000;
            out->End = 20000;
            return true;
        };
        // Ten source samples per screen point, from sample 1000 on.
        l.display_mapping = [](int, const DATA_ZOOM_INFO&, DATA_ZOOM_INFO* d) {
            d->Left = 0;
            d->Right = 1000;
            d->FromLeft = 1000;
            d->sample = 10;
            d->insert = 1;
            return true;
        };
        channels[0].on = true;
        live->set_links(l);
        live->set_decode_type(0, DECODE_TYPE_CAN, false);
        live->set_decode_src(0, 0, 0, false);
        live->set_bus_line_pos(0, 100, false);
        live->set_decode_bus_switch(0, true, false);
    }
    void TearDown() override {
        live->set_decode_bus_switch(0, false, false);
        live->set_links(DecodeLinks{});
        DecodeTest::TearDown();
    }
    DecodeControl* live = nullptr;
    DecodeRecordStore store;
    plain_canvas canvas;
    DecodeDrawRect rect{0, 0, plain_canvas::kWidth, plain_canvas::kHeight};
};

} // namespace

TEST_F(DecodeDraw, SegmentsIdleLineAndTag) {
    store.publish(0, {rec(10, 1100, 0x123, 1300),       // identifier, columns 10..30
                      rec(29, 1500, 1, 1700),           // end of frame: never drawn
                      rec(2 | 0x80, 2000, 0x41, 2300),  // flagged data byte, 100..130
                      rec(2, 2500, 0x42, 2550)});       // 5 px: no text
    draw_decode_bus(&store, &canvas, rect, 0, 0);
    const int y0 = 100;
    EXPECT_EQ(rgb(canvas, 20, y0), 0xFFFF00u) << "identifier frame in yellow";
    EXPECT_EQ(rgb(canvas, 20, y0 + 10), 0u) << "filled black";
    EXPECT_EQ(rgb(canvas, 115, y0), 0xFF0000u) << "flagged: red";
    EXPECT_EQ(rgb(canvas, 70, y0), 0u) << "no segment for the end of frame";
    EXPECT_EQ(rgb(canvas, 70, y0 + 17), 0xFFFFFFu) << "the idle line runs through";
    EXPECT_EQ(rgb(canvas, 70, y0 + 19), 0xFFFFFFu);
    EXPECT_EQ(rgb(canvas, 600, y0 + 17), 0xFFFFFFu) << "to the right edge";
    EXPECT_EQ(rgb(canvas, 10, y0 + 12), 0xFFFFFFu) << "the tag at the left edge";
}

TEST_F(DecodeDraw, NothingWhileTheBusIsOff) {
    store.publish(0, {rec(10, 1100, 0x123, 1300)});
    live->set_decode_bus_switch(0, false, false);
    draw_decode_bus(&store, &canvas, rect, 0, 0);
    for (std::uint32_t px : canvas.px)
        ASSERT_EQ(px & 0xFFFFFF, 0u);
}

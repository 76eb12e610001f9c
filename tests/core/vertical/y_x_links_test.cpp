// The timebase over the real vertical objects: its vertical questions answered by the
// channel models instead of a stand-in.
#include "tests/core/horizontal/x_fixture.h"
#include "core/vertical/YControl.h"
#include "core/vertical/YXLinks.h"

namespace {

class XOverVertical : public XTest {
protected:
    void SetUp() override {
        XTest::SetUp();
        create_y_controller();
        yc = get_y_controller();
        for (int ch = 0; ch < 4; ++ch) {
            yc->get_model(ch)->set_active(ch == 0 || ch == 2, false);
            yc->get_model(ch)->set_position(static_cast<std::int16_t>(100 * (ch + 1)), false);
            yc->get_model(ch)->set_bandwidth(0, false);
        }
        real.x = x.get();
        fakes.install_links(set_x_links, x_links, real);
    }
    WithVerticalXLinks<FakeLinks> real;
    YControl* yc = nullptr;
};

} // namespace

TEST_F(XOverVertical, XyEntryCentresTheRealChannels) {
    x->associate_with_acquire_system(fake_acquire_system());
    x->set_scale_index(0, 40, false, true);
    EXPECT_TRUE(x->set_timebase_mode(1, true));
    EXPECT_EQ(x->get_scale_index(0, false), 32);
    for (int ch = 0; ch < 4; ++ch)
        EXPECT_EQ(yc->get_model(ch)->get_position(), 0) << ch;
}

TEST_F(XOverVertical, OpenChannelsAndCustomBandwidthComeFromTheModels) {
    EXPECT_EQ(real.get_channel_states(), 0b0101u);
    EXPECT_DOUBLE_EQ(real.get_sample_rate(real.get_channel_states()), 625e6);
    EXPECT_FALSE(real.has_custom_bandwidth_channel());
    yc->set_bandwidth_limit(0, 2, true);
    yc->set_custom_bandwidth(0, 1000000, true);
    EXPECT_TRUE(real.has_custom_bandwidth_channel());
    EXPECT_DOUBLE_EQ(real.get_custom_bw(2), 1e6);
}

TEST_F(XOverVertical, DigitalChannelsRunTheConverterAsIfCh3AndCh4WereOpen) {
    yc->get_model(2)->set_active(false, false);
    real.la = true;
    EXPECT_DOUBLE_EQ(real.get_sample_rate(real.get_channel_states()), 312.5e6);
    EXPECT_DOUBLE_EQ(real.XLinks::get_sample_interval(), 3200.0);
    yc->get_model(0)->set_active(false, false);  // the digital channels alone
    EXPECT_DOUBLE_EQ(real.get_sample_rate(real.get_channel_states()), 312.5e6);
}

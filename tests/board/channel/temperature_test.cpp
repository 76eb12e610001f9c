#include "board/sim/frontend/SimHwmon.h"
#include "board/channel/TMP464.h"
#include "tests/board/channel/link_rig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

namespace {

using osc::sim::SimHwmon;
using osc::test::link_rig;

class TemperatureTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(link_rig().attached);
        ASSERT_TRUE(hwmon.attach());
    }
    SimHwmon hwmon;
    TMP464 reader;
};

TEST_F(TemperatureTest, SensorFilesInThousandthsOfADegree) {
    struct Case {
        const char* name;
        const char* text;  // nullptr: no file
        int int_out;
        float float_out;
        int result;
    } cases[] = {
        {"reading", "45250\n", 45, 45.25f, 1},
        {"negative reading passed on", "-5\n", -5, -5.0f, 0},
        {"missing file keeps the caller's value", nullptr, -100, -100.0f, 0},
        {"no number keeps the caller's value", "n/a\n", -100, -100.0f, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.text)
            hwmon.set_text(2, c.text);
        else
            hwmon.remove(2);
        int i = -100;
        float f = -100;
        EXPECT_EQ(reader.get_temperature(2, &i), c.result);
        EXPECT_EQ(reader.get_temperature(2, &f), c.result);
        EXPECT_EQ(i, c.int_out);
        EXPECT_FLOAT_EQ(f, c.float_out);
    }
    int i = -100;
    EXPECT_EQ(reader.get_temperature(7, &i), 0);
    EXPECT_EQ(reader.get_temperature(-1, &i), 0);
    EXPECT_EQ(i, -100);
    float f = 0;
    hwmon.set_millideg(5, 61500);
    EXPECT_EQ(reader.get_temperature(5, &f), 1);
    EXPECT_FLOAT_EQ(f, 61.5f);
}

TEST_F(TemperatureTest, ScriptedSensorTakesOneValuePerStepThenHolds) {
    hwmon.set_script(0, {30000, 31000});
    float f = 0;
    for (float want : {30.0f, 31.0f, 31.0f}) {
        hwmon.step();
        reader.get_temperature(0, &f);
        EXPECT_FLOAT_EQ(f, want);
    }
}

TEST_F(TemperatureTest, FpgaDieTemperatureFromItsRegister) {
    static std::atomic<std::uint16_t> raw{0};
    static bool claimed = false;
    if (!claimed) {
        link_rig().fpga.claim(TMP464::kFpgaTempRegister, TMP464::kFpgaTempRegister,
                              [](std::uint16_t) { return raw.load(); }, nullptr);
        claimed = true;
    }
    struct Case {
        std::uint16_t raw;
        float celsius;
        int whole;
    } cases[] = {{2500, 34.451927f, 34}, {0, -273.15f, -273}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw);
        raw = c.raw;
        int i = -100;
        float f = -100;
        EXPECT_EQ(reader.get_temperature(6, &i), 1);
        EXPECT_EQ(reader.get_temperature(6, &f), 1);
        EXPECT_EQ(i, c.whole);
        EXPECT_FLOAT_EQ(f, c.celsius);
    }
    EXPECT_EQ(get_tmp464(), get_tmp464());
    TMP464* fresh = create_tmp464();
    EXPECT_EQ(get_tmp464(), fresh);
}

} // namespace

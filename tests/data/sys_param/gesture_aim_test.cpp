// The gesture-aim switch and its refusal in scan/roll and average modes.
#include "data/language/GestureAimModel.h"
#include "data/language/PromptManager.h"
#include "tests/data/sys_param/eeprom_fixture.h"

namespace {

void drain_prompts() {
    PromptItem it;
    while (PromptManager::instance().pop_all(&it, false)) {
    }
}

TEST_F(EepromTest, GestureAimSwitchOn) {
    GestureAimModel* holder = nullptr;
    GestureAimModel::create_into(holder);
    std::unique_ptr<GestureAimModel> owner(holder);
    keep(holder->cell()); // model cells live for the process; this test frees it
    bool scan_roll = false;
    int acq_mode = 0;
    holder->queries() = {[&] { return scan_roll; }, [&] { return acq_mode; }};
    sys_param_init();
    drain_prompts();
    std::uint32_t addr = holder->cell()->eeprom_addr();
    PromptItem it;

    struct Case {
        const char* what;
        bool scan_roll;
        int acq_mode;
        eGestureAim in;
        int result;
        eGestureAim stored;
        bool prompt;
    } cases[] = {
        {"normal Y-T", false, 0, GESTURE_AIM_ON, 1, GESTURE_AIM_ON, false},
        {"averaging", false, 3, GESTURE_AIM_ON, 0, GESTURE_AIM_OFF, true},
        {"scan or roll", true, 0, GESTURE_AIM_ON, 0, GESTURE_AIM_OFF, true},
        {"2 clamps to 1 without the tests", true, 3, eGestureAim(2), 0, GESTURE_AIM_ON, false},
    };
    for (const auto& c : cases) {
        scan_roll = c.scan_roll;
        acq_mode = c.acq_mode;
        EXPECT_EQ(GestureAimModel::set_gesture_aim(holder, c.in), c.result) << c.what;
        EXPECT_EQ(GestureAimModel::get_gesture_aim(holder), c.stored) << c.what;
        EXPECT_EQ(eeprom_bytes(addr, 1), std::vector<std::uint8_t>{std::uint8_t(c.stored)})
            << c.what;
        bool popped = PromptManager::instance().pop_all(&it, false);
        EXPECT_EQ(popped, c.prompt) << c.what;
        if (popped) {
            EXPECT_EQ(it.duration_s, 2);
            EXPECT_EQ(it.level, PROMPT_LEVEL_WARNING);
        }
    }
}

} // namespace

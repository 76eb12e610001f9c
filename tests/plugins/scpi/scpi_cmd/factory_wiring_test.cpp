// The production groups wired to the program's own parts: the self-test windows opened and
// closed remotely on a real screen, the factory-test record behind :ID and :TEST:RESult?, and a
// calibration start the core refuses freeing the session that waits for it.
#include "core/mso/FactoryTest.h"
#include "core/panel_leds/PanelLedControl.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_factory.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_self.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_special.h"
#include "plugins/scpi/parser/scpi_error.h"
#include "plugins/scpi/scpi_cmd/scpi_factory_services.h"
#include "plugins/scpi/scpi_app/scpi_factory_state.h"
#include "app/core_init.h"
#include "app/scpi_factory_wiring.h"
#include "plugins/scpi/scpi_app/scpi_port.h"
#include "plugins/scpi/scpi_cmd/scpi_special_services.h"
#include "ui/10_3_inch/factory/factory_mode.h"
#include "ui/10_3_inch/factory/factory_wiring.h"
#include "ui/10_3_inch/factory/kel_factory_cali.h"
#include "widgets/kel_keyboard_test.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_manufacture.h"
#include "ui/10_3_inch/utility/kel_screen_test.h"
#include "widgets/kel_touch_test.h"
#include "plugins/utility/kel_utility_control.h"
#include "tests/support/stand_ins.h"
#include "tests/widgets/window_fixture.h"

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

class FactoryWiring : public osc::test::WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(osc::test::install_stand_ins(root));
        scpi_cmd_special_register();
        scpi_cmd_factory_register();
        scpi_cmd_self_register();
        scpi_cmd_manufacture_register();
        utility_links() = UtilityLinks{};
        utility_factory_window_links() = UtilityFactoryWindowLinks{};
        connect_scpi_factory();
        connect_factory_cali();  // the factory window's own providers
        ASSERT_EQ(port_.init_context(SCPI_PORT_LAN), 0);
    }
    void TearDown() override {
        kel_keyboard_test_close();
        kel_touch_test_close();
        kel_screen_test::close_instance();
        if (kel_factory_cali::instance())
            kel_factory_cali::toggle();
        exit_factory_mode(false);
        port_.release();
        get_scpi_factory_services() = scpi_factory_services{};
        scpi_services() = scpi_default_services();
        utility_links() = UtilityLinks{};
        utility_factory_window_links() = UtilityFactoryWindowLinks{};
        FactoryTest::instance().id_card.clear();
        FactoryTest::instance().selection.clear();
        WindowTest::TearDown();
    }
    std::string send(const std::string& msg) {
        scpi_port_input(port_.context(), 0, msg.data(), static_cast<int>(msg.size()));
        return std::string(port_.context()->send_buf, port_.context()->send_len);
    }
    std::vector<int> errors() {
        std::vector<int> codes;
        while (scpi_error_count(port_.context()) > 0) {
            scpi_error_entry e{0, nullptr};
            scpi_error_pop(port_.context(), &e);
            codes.push_back(e.code);
            free(e.info);
        }
        return codes;
    }
    SCPI_Port port_;
};

TEST_F(FactoryWiring, TestWindowsOpenAndCloseOnTheScreen) {
    const struct {
        const char* name;
        bool (*is_open)();
    } windows[] = {{"KEYBoard", kel_keyboard_test_is_open},
                   {"LED", kel_keyboard_test_is_open},
                   {"TOUch", kel_touch_test_is_open},
                   {"SCReen", kel_screen_test::is_open}};
    for (const auto& w : windows) {
        const std::string row = std::string(":SELF:TEST:") + w.name;
        EXPECT_EQ(send(row + "?\n"), "OFF\r\n") << w.name;
        EXPECT_EQ(send(row + " ON\n"), "") << w.name;
        EXPECT_TRUE(w.is_open()) << w.name;
        EXPECT_EQ(send(row + "?\n"), "ON\r\n") << w.name;
        send(row + " 1\n");
        EXPECT_TRUE(w.is_open()) << w.name << ": ON on an open window changes nothing";
        send(row + " OFF\n");
        EXPECT_FALSE(w.is_open()) << w.name;
        EXPECT_TRUE(errors().empty()) << w.name;
    }
}

// One window serves the key and the LED test: either reports it, OFF on either closes it.
TEST_F(FactoryWiring, KeyAndLedTestsShareTheirWindow) {
    send(":SELF:TEST:LED ON\n");
    EXPECT_EQ(send(":SELF:TEST:KEYB?\n"), "ON\r\n");
    send(":SELF:TEST:KEYB OFF\n");
    EXPECT_FALSE(kel_keyboard_test_is_open());
    EXPECT_EQ(send(":SELF:TEST:LED?\n"), "OFF\r\n");
}

// The manufacture switch opens and closes the real factory calibration window.
TEST_F(FactoryWiring, TheManufactureSwitchOpensTheFactoryWindow) {
    EXPECT_EQ(send(":MANUfacture:ENABle?\n"), "0\r\n");
    send(":MANUfacture:ENABle ON\n");
    EXPECT_NE(kel_factory_cali::instance(), nullptr);
    EXPECT_EQ(send(":MANUfacture:ENABle?\n"), "1\r\n");
    EXPECT_EQ(send(":MANUfacture:AMPLitude:MAX:SCALe?\n"), "1.000000e+01\r\n");
    send(":MANUfacture:ENABle OFF\n");
    obj_destroy_release();
    EXPECT_EQ(kel_factory_cali::instance(), nullptr);
    EXPECT_TRUE(errors().empty());
}

TEST_F(FactoryWiring, IdCardAndTestResultComeFromTheFactoryTestRecord) {
    root.write(FactoryTest::kSelectionPath, "{\"UDISK\":1,\"NETWORK\":0}\n");
    FactoryTest::instance().load();
    EXPECT_EQ(send(":ID?\n"), "");
    EXPECT_EQ(send(":TEST:RESult?\n"), "") << "no id card yet";
    EXPECT_EQ(errors(), std::vector<int>{-200});

    EXPECT_EQ(send(":ID \"BOARD-0042\"\n"), "");
    EXPECT_TRUE(errors().empty());
    EXPECT_EQ(root.read(FactoryTest::kIdCardPath), "BOARD-0042\n");
    EXPECT_EQ(send(":ID?\n"), "BOARD-0042\n");
    EXPECT_EQ(send(":TEST:RESult?\n"), "{\"UDISK\":1,\"NETWORK\":0}");
    // What the next start reads back.
    FactoryTest::instance().load();
    EXPECT_EQ(FactoryTest::instance().id_card, "BOARD-0042");
}

TEST_F(FactoryWiring, TheScanWindowQueryReadsTheCheck) {
    EXPECT_EQ(send(":FACT:ADC:ScanWin?\n"), "success\r\n");
    EXPECT_TRUE(errors().empty());
}

// A request the calibration core does not take frees the session marked for it; one it takes
// leaves the mark to the procedure. The program's amplitude and phase starts both free it (the
// core takes no channel beyond CH4).
TEST_F(FactoryWiring, ARefusedCalibrationStartFreesTheWaitingSession) {
    int taken = 0;
    const std::function<int(int)> start = freeing_refused_start([&taken](int) { return taken; });
    scpi_factory_record_session(port_.context());
    taken = 1;
    scpi_factory_set_session_busy(1);
    EXPECT_EQ(start(0), 1);
    EXPECT_EQ(scpi_opc_pending(port_.context()), 1);
    taken = 0;
    EXPECT_EQ(start(0), 0);
    EXPECT_EQ(scpi_opc_pending(port_.context()), 0);

    const UtilityLinks program = utility_program_links();
    for (const auto& program_start : {program.start_factory_amplitude, program.start_factory_phase}) {
        scpi_factory_set_session_busy(1);
        EXPECT_EQ(program_start(4), 0);
        EXPECT_EQ(scpi_opc_pending(port_.context()), 0);
    }
    scpi_factory_record_session(nullptr);
}

} // namespace

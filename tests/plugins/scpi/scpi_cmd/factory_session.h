#pragma once
// The session fixture of the production groups (":STORage", ":KEY", ":MANUfacture", ":FACTory",
// ":SELF") in a private runtime root with the board's stand-in commands: the storage settings,
// the key panel link, the LED control and the calibration object exist; the window and mode
// providers are fakes that record what they were asked; the utility control's factory requests
// are drained into a log of what each one started.
#include "core/calibrate/Calibration.h"
#include "board/input/KeyPanelUart.h"
#include "core/panel_leds/PanelLedControl.h"
#include "board/api/input_queues.h"
#include "plugins/storage/kel_storage_control.h"
#include "plugins/utility/kel_utility_control.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_factory.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_key.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_manufacture.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_self.h"
#include "tests/plugins/scpi/scpi_cmd/scpi_cmd_session.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_storage.h"
#include "plugins/scpi/scpi_cmd/scpi_factory_services.h"
#include "plugins/scpi/scpi_app/scpi_factory_state.h"
#include "tests/support/stand_ins.h"
#include "tests/support/temp_root.h"

#include <string>
#include <vector>

class FactorySession : public ScpiCmdSession {
protected:
    void SetUp() override {
        ScpiCmdSession::SetUp();
        ASSERT_TRUE(osc::test::install_stand_ins(root));
        root.write("/run/media/mmcblk0p8/.keep", "");
        root.write("/run/media/mmcblk0p7/.keep", "");
        scpi_cmd_storage_register();
        scpi_cmd_key_register();
        scpi_cmd_manufacture_register();
        scpi_cmd_factory_register();
        scpi_cmd_self_register();
        kel_storage_control::instance().init();
        if (!get_key_panel())
            create_key_panel();
        get_key_panel()->clear_blocked_keys();
        set_panel_led_state_source({[] { return PanelLedState{}; }});
        PanelLedControl::create();
        calibration_init();
        key_queue().clear();
        install_fakes();
        scpi_factory_set_flag(0);
    }
    void TearDown() override {
        // Nothing of a test's calibration state reaches the next one.
        run_factory_requests();
        free_calibration_request();
        scpi_factory_set_session_busy(0);
        scpi_factory_record_session(nullptr);
        scpi_factory_set_flag(0);
        get_scpi_factory_services() = scpi_factory_services{};
        utility_links() = UtilityLinks{};
        utility_factory_window_links() = UtilityFactoryWindowLinks{};
        set_panel_led_state_source({});
        ScpiCmdSession::TearDown();
    }

    void install_fakes() {
        scpi_factory_services& s = get_scpi_factory_services();
        s = scpi_factory_services{};
        fakes.install(s.factory_window_open, [this] { return window_open; });
        fakes.install(s.toggle_factory_window, [this] {
            window_open = !window_open;
            log.push_back(window_open ? "window opened" : "window closed");
        });
        fakes.install(s.open_factory_mode, [this] { log.push_back("factory mode on"); });
        fakes.install(s.close_factory_mode, [this] { log.push_back("factory mode off"); });
        UtilityFactoryWindowLinks& w = utility_factory_window_links();
        w = UtilityFactoryWindowLinks{};
        fakes.install(w.factory_window_open, [this] { return window_open; });
        fakes.install(w.toggle_factory_window, [this] { log.push_back("request toggles window"); });
        UtilityLinks& u = utility_links();
        u = UtilityLinks{};
        fakes.install(u.start_factory_amplitude, [this](int ch) { return log.push_back("amplitude " + std::to_string(ch)), 1; });
        fakes.install(u.start_factory_phase, [this](int ch) { return log.push_back("phase " + std::to_string(ch)), 1; });
        fakes.install(u.save_factory_data, [this] { log.push_back("save"); });
    }

    // Runs the factory requests posted so far (as the utility control's task does) and returns
    // the log, emptied.
    std::vector<std::string> run_factory_requests() {
        kel_utility_control::instance().factor_auto_cali();
        std::vector<std::string> out;
        out.swap(log);
        return out;
    }

    // A request the calibration core took stays pending until the acquisition thread runs it:
    // it is dropped here (a stop, then the handler, which then runs nothing).
    static void free_calibration_request() {
        if (Calibration* c = get_calibration()) {
            c->stop_calibration();
            calibration_handler(nullptr);
            c->drain_stop();
        }
    }

    bool busy() { return send("*OPC?\n") == "0\r\n"; }

    osc::test::TempRoot root;
    bool window_open = false;
    std::vector<std::string> log;
};

#include "app/sim_board.h"
#include "platform/atomic_file.h"

#if defined(OSC_BOARD_SIM)
#include "data/sys_param/DataCellBase.h"
#include "board/sim/display/PanelWindowInput.h"
#include "plugins/scpi/usb/SCPI_USBTMC.h"
#include "board/sim/fpga/SimAcquisition.h"
#include "board/sim/fpga/SimAcquisitionBoard.h"
#include "board/sim/adc/SimAdcBridge.h"
#include "board/sim/awg/SimAwg.h"
#include "board/sim/fpga/SimCounter.h"
#include "board/sim/fpga/SimVoltmeter.h"
#include "plugins/awg/awg_command_queue.h"
#include "board/sim/display/SimDisplayWindow.h"
#include "board/sim/fpga/SimFpga.h"
#include "board/sim/frontend/SimFrontEnd.h"
#include "board/sim/eeprom/SimI2cTransport.h"
#include "board/sim/panel/SimPanel.h"
#include "board/sim/power_board/SimPowerBoard.h"
#include "board/sim/usbtmc/SimUsbtmcGadget.h"
#include "plugins/scpi/usb/UsbtmcDevice.h"
#include "board/sim/mcu_bootloader/sim_gpio_lines.h"

#include "platform/sys_path.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Parts of the board that live as long as the process.
// The key panel and the power board print what the program sends them; standard output
// shows it with the "uart" switch only.
osc::sim::SimPowerBoard& power_board() {
    static osc::sim::SimPowerBoard* b = [] {
        osc::sim::SimPowerBoard::Config cfg;
        cfg.trace = true;
        // As the board does: "power on" again until the instrument answers.
        cfg.power_on_repeat_ms = 1000;
        cfg.keep_lines = false;
        return new osc::sim::SimPowerBoard(cfg);
    }();
    return *b;
}
osc::sim::SimUsbtmcGadget& usb_gadget() {
    static osc::sim::SimUsbtmcGadget* g = new osc::sim::SimUsbtmcGadget();
    return *g;
}
SimDisplayWindow& panel_window() {
    static SimDisplayWindow* w = new SimDisplayWindow();
    return *w;
}

// The logic probe's detect line: low while a probe is plugged.
constexpr int kLogicProbeGpio = 4;
// The rear-panel reference connector's direction line and the clock chip's lock line (no
// external reference: never locked).
constexpr int kRefDirGpio = 37, kRefLockGpio = 33;

// At most one capture per 5 ms tick keeps the screen live without loading the machine.
constexpr int kPacingMs = 5;
// Longest wait of a capture for the generator's queued words (a table upload takes far less).
constexpr std::chrono::milliseconds kGeneratorDrain{500};

// The chip keeps no directory of its cells: a map of the settings' places in the EEPROM image
// ("sim/eeprom.bin"), one "address size name" line per cell, for whoever prepares or reads
// that image (the end-to-end checks store settings there before a start).
void write_eeprom_map() {
    std::vector<const DataCellBase*> cells;
    for (const DataCellBase* c : DataCellBase::registered())
        if (c->storage() == CELL_STORE_EEPROM && c->eeprom_addr() != EEPROM_NO_ADDR)
            cells.push_back(c);
    std::sort(cells.begin(), cells.end(),
              [](const DataCellBase* a, const DataCellBase* b) { return a->eeprom_addr() < b->eeprom_addr(); });
    std::string text;
    char line[160];
    for (const DataCellBase* c : cells) {
        std::snprintf(line, sizeof line, "%u %u %s\n", c->eeprom_addr(), c->size(), c->name());
        text += line;
    }
    write_file_atomic(osc::sys_path("/sim-state/eeprom_map.txt"), text.data(), text.size(), false);
}

// A start of the simulated board is a power-on: the kernel comes up with only the modules its
// boot loads ("sim-state/modules.boot", laid out with the root), not with those an earlier
// run loaded into the list the module commands keep. Without it a restart in a used root found
// its own Wi-Fi modules still loaded and the bring-up's insmod failed on them.
void boot_kernel_modules() {
    const std::string boot = osc::sys_path("/sim-state/modules.boot");
    const std::string list = osc::sys_path("/sim-state/modules");
    std::ifstream in(boot, std::ios::binary);
    if (!in)
        return; // a root laid out before the boot list: its module list stays as it is
    const std::string loaded((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    write_file_atomic(list, loaded.data(), loaded.size(), false);
}

} // namespace

// The board's models keep logs of what they were sent, for the tests that drive them. In
// the running program nothing reads them, and every acquisition, range change and lamp
// frame adds to them: over hours of remote control they held tens of megabytes (the
// generator keeps none either, see sim_awg()).
void sim_board_keep_no_logs() {
    osc::sim::SimFrontEnd& fe = osc::sim::sim_front_end();
    for (osc::sim::SimSpiChip* chip : std::initializer_list<osc::sim::SimSpiChip*>{
             &fe.clock, &fe.dac_low, &fe.dac_high, &fe.relay, &fe.amplifiers[0], &fe.amplifiers[1],
             &fe.amplifiers[2], &fe.amplifiers[3]})
        chip->set_logging(false);
    osc::sim::sim_fpga().set_logging(false);
    osc::sim::sim_adc_bridge().set_logging(false);
    osc::sim::sim_panel().set_logging(false);
}

bool sim_board_start() {
    // The window library would otherwise catch SIGTERM and SIGINT and the process would not end.
    // Set before the board's threads start: the command runner's threads read the environment
    // to build a child's, and a change to it while they read is a data race.
    setenv("SDL_NO_SIGNAL_HANDLERS", "1", 1);
    bool ok = true;
    sim_board_keep_no_logs();
    boot_kernel_modules();
    sim_install_i2c();
    if (!osc::sim::sim_front_end().attach()) {
        std::fprintf(stderr, "simulated board: front end not attached\n");
        ok = false;
    }
    if (!osc::sim::sim_fpga().attach()) {
        std::fprintf(stderr, "simulated board: FPGA not attached\n");
        ok = false;
    }
    // Made before the program's FPGA link, so that the engine sees every register written;
    // its captures reach the display engine and the scan FIFOs sample behind it.
    osc::sim::sim_acquisition();
    osc::sim::sim_attach_acquisition_board();
    // The board file's "digital.probe" on the probe's detect line, before the program looks.
    const bool probe = osc::sim::sim_acquisition().signals().buses()->probe_plugged();
    if (!osc::sim::create_sim_gpio_lines({kLogicProbeGpio}) || !osc::sim::set_sim_gpio_level(kLogicProbeGpio, !probe))
        std::fprintf(stderr, "simulated board: logic probe line not set\n");
    if (!osc::sim::create_sim_gpio_lines({kRefDirGpio, kRefLockGpio}))
        std::fprintf(stderr, "simulated board: rear-panel clock lines not made\n");
    // The frequency counters and the voltmeter follow the same test signals; the voltmeter
    // accumulates the codes the acquisition samples through the front end, so the start-up's
    // drift compensation and the voltmeter display measure what the traces show.
    osc::sim::sim_counter();
    osc::sim::sim_voltmeter();
    // The generator on its node; the channels wired to it in the board file see its
    // outputs once every word the program queued for it has gone out.
    osc::sim::sim_awg().attach();
    osc::sim::sim_acquisition().set_generator_source([] { return osc::sim::sim_awg().output(); });
    osc::sim::sim_acquisition().set_drain_hook([] { awg_command_queue::wait_sent(kGeneratorDrain); });
    osc::sim::sim_panel().set_trace(true);
    if (!osc::sim::sim_panel().start())
        std::fprintf(stderr, "simulated board: key panel and channel board not started\n");
    if (!power_board().start())
        std::fprintf(stderr, "simulated board: power board not started\n");
    SCPI_USBTMC::instance().set_device(new UsbtmcPairDevice(
        [](int* rd, int* wr) { return usb_gadget().open_device(rd, wr); }));  // lives for the process
    return ok;
}

void sim_board_run() {
    write_eeprom_map();
    osc::sim::sim_fpga().start_pacing(kPacingMs);
    osc::sim::sim_acquisition().start_realtime();
    SimWindowInput input = osc::sim::panel_window_input();
    // Without the window's display the instrument ends as on Ctrl-C: the signal goes to the
    // process, whose shutdown thread ends it in order.
    input.display_lost = [] {
        std::fprintf(stderr, "oscillograph: the panel window's display went away\n");
        kill(getpid(), SIGTERM);
    };
    if (panel_window().open(std::move(input)))
        panel_window().start();
}

#else

bool sim_board_start() { return true; }
void sim_board_keep_no_logs() {}
void sim_board_run() {}

#endif

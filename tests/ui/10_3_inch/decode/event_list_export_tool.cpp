// A UART stream of the simulated board (its bus generator, the text given) sliced at 10 MSa/s
// and decoded by the simulated decoder into the records of decode bus 0, listed by the UART
// event list in ASCII and saved into <out-dir> as uart.csv, uart.html, uart.pdf and a second
// uart CSV (which gets an index). rows.txt holds one decoded character per line (hex).
#include "DecodeControl.h"
#include "DecodeRecordStore.h"
#include "DrmDisplays.h"
#include "SimBusSignals.h"
#include "SimDecoder.h"
#include "kel_custom_events.h"
#include "kel_dock_cont.h"
#include "kel_event_list_dcd_monitor.h"
#include "kel_event_list_dcd_uart.h"
#include "kel_event_list_save_view.h"
#include "kel_obj_sample.h"
#include "language_package.h"
#include "lv_port_disp.h"
#include "lvgl.h"
#include "stand_ins.h"
#include "temp_root.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr double kSamplePs = 100000; // 10 MSa/s

DecodeRecordList decode_uart(const std::string& text) {
    const nlohmann::json bus = {{"protocol", "uart"}, {"inputs", {"CH1"}}, {"rate", 115200}, {"text", text},
                                {"frame_gap", 20}};
    osc::sim::SimBusStream s;
    std::string error;
    if (!osc::sim::SimBusSignals::build(&bus, &s, &error)) {
        std::fprintf(stderr, "bus: %s\n", error.c_str());
        return {};
    }
    const auto points = static_cast<std::size_t>(static_cast<double>(s.period_ps) / kSamplePs);
    std::vector<std::vector<std::uint8_t>> lines(1, std::vector<std::uint8_t>(points));
    for (std::size_t i = 0; i < points; ++i)
        lines[0][i] = s.level(0, static_cast<std::int64_t>(static_cast<double>(i) * kSamplePs)) ? 1 : 0;
    osc::sim::SimDecoderRegs regs;
    regs.select = 0;
    regs.bit_samples = 1e12 / 115200 / kSamplePs;
    regs.uart = 8u << 2; // 8 data bits, one stop bit, no parity, LSB first
    DecodeRecordList out;
    for (const osc::sim::SimDecodedField& f : osc::sim::SimDecoder::decode(regs, lines)) {
        std::uint8_t bytes[20];
        osc::sim::SimDecoder::encode(f, bytes);
        DecodeRecord r;
        std::memcpy(&r, bytes, sizeof r);
        out.push_back(r);
    }
    return out;
}

void deliver() {
    for (int i = 0; i < 3; ++i) {
        kel_obj::exeListUpdate();
        lv_timer_handler();
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <out-dir> <text>\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1], text = argv[2];
    osc::test::TempRoot root;
    const std::string install = "bash " + std::string(OSC_SOURCE_DIR) + "/assets/install-assets.sh " + root.path() +
                                " " + std::string(OSC_BUILD_DIR) + " >/dev/null 2>&1";
    if (std::system(install.c_str()) != 0 || !osc::test::install_stand_ins(root))
        return 1;
    load_language_texts();
    lv_init();
    lv_disp_t* disp = lv_port_disp_init();
    register_custom_events();
    DrmDisplays::instance().init();

    create_decode_control();
    DecodeControl* dc = DecodeControl::instance();
    dc->set_decode_type(0, DECODE_TYPE_UART, false);
    dc->set_uart_data_bit(0, UART_DATA_8, false);
    dc->set_dis_format(0, DECODE_FMT_ASCII, false);
    dc->set_decode_bus_id(0, false);
    const DecodeRecordList records = decode_uart(text);
    decode_bus_init()->publish(0, records);

    auto* main_win = new kel_dock_window("MAIN");
    root_dock_cont = new kel_dock_cont(main_win);
    root_dock_cont->set_def_pos_size(7, 44, 1006, 463);
    root_dock_cont->execute_def_pos_size();
    root_dock_cont->update();
    auto* list = new kel_event_list_dcd_uart(0);
    event_list_windows()[0] = list;
    deliver();
    lv_refr_now(disp);

    FILE* rows = std::fopen((out + "/rows.txt").c_str(), "w");
    if (!rows)
        return 1;
    for (const DecodeRecord& r : records)
        std::fprintf(rows, "%02x\n", r.data);
    std::fprintf(rows, "shown %u\n", list->shown_rows);
    std::fclose(rows);

    int failures = 0;
    for (int type : {0, 1, 2, 0})
        failures += save_event_list(0, type, "uart", out, out) != 0;
    DrmDisplays::instance().shutdown();
    return failures == 0 ? 0 : 1;
}

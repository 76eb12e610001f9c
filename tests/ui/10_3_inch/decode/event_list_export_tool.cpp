// A UART stream of the simulated board (its bus generator, the text given) sliced at 10 MSa/s
// and decoded by the simulated decoder into the records of decode bus 0, listed by the UART
// event list in ASCII and saved into <out-dir> as uart.csv, uart.html, uart.pdf and a second
// uart CSV (which gets an index). rows.txt holds one decoded character per line (hex).
//
// With "--protocols <cases.json>" instead of a text: for each case, a bus generator of the
// simulated board is sliced at "points_per_bit" points per bit into <name>.bin (one byte per
// point, bit k = line k, the capture sigrok-cli reads), its records (LIN decoded bit by bit by
// the simulated decoder, the others the generator's field list, as the decoder reports them)
// go to decode bus 0, the event-list monitor opens the bus's list, and the list is saved as
// <name>.csv and <name>.html; <name>.json holds every cell as the list shows it.
#include "plugins/decode/DecodeControl.h"
#include "plugins/decode/DecodeRecordStore.h"
#include "board/devices/DrmDisplays.h"
#include "board/sim/fpga/SimBusSignals.h"
#include "board/sim/fpga/SimDecoder.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_dock_cont.h"
#include "ui/10_3_inch/decode/kel_event_list_dcd_monitor.h"
#include "ui/10_3_inch/decode/kel_event_list_dcd_uart.h"
#include "ui/10_3_inch/decode/kel_event_list_save_view.h"
#include "data/lvgl_interface/kel_obj_sample.h"
#include "data/language/language_package.h"
#include "thirdpart/lvgl/port/lv_port_disp.h"
#include "toolkit/lvgl.h"
#include "tests/support/stand_ins.h"
#include "tests/support/temp_root.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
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

DecodeRecord to_record(const osc::sim::SimDecodedField& f) {
    std::uint8_t bytes[20];
    osc::sim::SimDecoder::encode(f, bytes);
    DecodeRecord r;
    std::memcpy(&r, bytes, sizeof r);
    return r;
}

// One pass of the case's bus: the capture into <name>.bin and the records the decoder reports.
bool slice_case(const nlohmann::json& c, const std::string& out, DecodeRecordList* records) {
    osc::sim::SimBusStream s;
    std::string error;
    const nlohmann::json bus = c["bus"];
    if (!osc::sim::SimBusSignals::build(&bus, &s, &error)) {
        std::fprintf(stderr, "bus: %s\n", error.c_str());
        return false;
    }
    const double ppb = c.value("points_per_bit", 16.0);
    const double point_ps = 1e12 / (s.rate * ppb);
    const auto n = static_cast<std::size_t>(static_cast<double>(s.period_ps) / point_ps);
    std::vector<std::vector<std::uint8_t>> lines(s.inputs.size(), std::vector<std::uint8_t>(n));
    std::vector<std::uint8_t> packed(n);
    for (std::size_t k = 0; k < n; ++k)
        for (std::size_t l = 0; l < lines.size(); ++l) {
            lines[l][k] = s.level(l, std::llround(static_cast<double>(k) * point_ps)) ? 1 : 0;
            packed[k] = static_cast<std::uint8_t>(packed[k] | lines[l][k] << l);
        }
    std::ofstream(out + "/" + c["name"].get<std::string>() + ".bin", std::ios::binary)
        .write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(n));
    records->clear();
    if (s.protocol == "lin") {
        osc::sim::SimDecoderRegs regs;
        regs.select = 5;
        regs.bit_samples = ppb;
        regs.lin = static_cast<std::uint16_t>(c.value("lin_regs", 0));
        for (const osc::sim::SimDecodedField& f : osc::sim::SimDecoder::decode(regs, lines))
            records->push_back(to_record(f));
        return true;
    }
    for (const osc::sim::SimBusField& f : s.fields) {
        const auto at = [&](std::int64_t ps) { return static_cast<std::uint32_t>(std::llround(static_cast<double>(ps) / point_ps)); };
        records->push_back(to_record({f.code, f.flag, f.value, at(f.start_ps), at(f.end_ps)}));
    }
    return true;
}

void deliver();

// Every case's list opened by the monitor from bus 0's settings, dumped and saved.
int run_protocols(const std::string& out, const std::string& cases_file) {
    std::ifstream in(cases_file);
    const nlohmann::json cases = nlohmann::json::parse(in, nullptr, false);
    if (!cases.is_array())
        return 1;
    DecodeControl* dc = DecodeControl::instance();
    auto* monitor = new kel_event_list_dcd_monitor();
    (void)monitor;
    int failures = 0;
    for (const nlohmann::json& c : cases) {
        const std::string name = c["name"];
        DecodeRecordList records;
        if (!slice_case(c, out, &records)) {
            ++failures;
            continue;
        }
        dc->set_event_list_switch(0, DECODE_OFF, true);
        deliver();
        dc->set_decode_type(0, static_cast<eDecodeType>(c["type"].get<int>()), false);
        dc->set_dis_format(0, static_cast<eDecodeDispFormat>(c.value("format", 2)), false);
        dc->set_i2s_format(0, static_cast<std::uint8_t>(c.value("i2s_format", 0)), false);
        dc->set_i2s_bit_len(0, static_cast<std::uint8_t>(c.value("bits", 16)), false);
        dc->set_i2s_data_bit_per_ch(0, static_cast<std::uint8_t>(c.value("bits", 16)), false);
        dc->set_sent_trg_select(0, static_cast<std::uint8_t>(c.value("sent_slow", 0)), false);
        decode_bus_init()->publish(0, records);
        dc->set_event_list_switch(0, DECODE_ON, true);
        deliver();
        kel_event_list_decode* list = event_list_windows()[0];
        if (!list) {
            std::fprintf(stderr, "%s: no list opened\n", name.c_str());
            ++failures;
            continue;
        }
        nlohmann::json dump = {{"id", list->get_window_id()}, {"rows", nlohmann::json::array()}};
        const auto columns = static_cast<std::uint16_t>(list->column_titles().size());
        for (std::uint32_t row = 0; row < list->shown_rows; ++row) {
            nlohmann::json cells = nlohmann::json::array();
            for (std::uint16_t col = 0; col < columns; ++col) {
                const kas_color_data_str_t cell = list->get_cell(row, col);
                cells.push_back({cell.text, cell.color});
            }
            dump["rows"].push_back(cells);
        }
        std::ofstream(out + "/" + name + ".json") << dump.dump(1);
        failures += save_event_list(0, 0, name, out, out) != 0;
        failures += save_event_list(0, 1, name, out, out) != 0;
    }
    return failures;
}

void deliver() {
    for (int i = 0; i < 3; ++i) {
        kel_obj::exeListUpdate();
        lv_timer_handler();
        obj_destroy_release();  // the lists closed in this pass go, as in the UI cycle
    }
}

// The exports are written inside the runtime root, as on the instrument (nothing is written
// through a path out of it), and copied to the caller's folder for the readers.
int handed_over(const std::string& written, const std::string& dest, int code) {
    std::error_code ec;
    std::filesystem::create_directories(dest, ec);
    std::filesystem::copy(written, dest,
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing,
                          ec);
    if (ec) {
        std::fprintf(stderr, "cannot copy the exports to %s: %s\n", dest.c_str(), ec.message().c_str());
        return 1;
    }
    return code;
}

} // namespace

int main(int argc, char** argv) {
    const bool protocols = argc == 4 && std::strcmp(argv[2], "--protocols") == 0;
    if (argc != 3 && !protocols) {
        std::fprintf(stderr, "usage: %s <out-dir> <text> | %s <out-dir> --protocols <cases.json>\n", argv[0], argv[0]);
        return 2;
    }
    const std::string dest = argv[1], text = argv[2];
    osc::test::TempRoot root;
    const std::string out = root.path() + "/exports";
    std::filesystem::create_directories(out);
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
    if (protocols) {
        auto* main_win = new kel_dock_window("MAIN");
        root_dock_cont = new kel_dock_cont(main_win);
        root_dock_cont->set_def_pos_size(7, 44, 1006, 463);
        root_dock_cont->execute_def_pos_size();
        register_event_list_classes();
        event_list_scan_running() = [] { return false; };
        const int failures = run_protocols(out, argv[3]);
        DrmDisplays::instance().shutdown();
        return handed_over(out, dest, failures == 0 ? 0 : 1);
    }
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
    return handed_over(out, dest, failures == 0 ? 0 : 1);
}

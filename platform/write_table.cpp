#include "platform/write_table.h"

#include "platform/command_policy.h"

#include <cstring>

namespace osc {

namespace {

constexpr const char* kWave = "/run/media/mmcblk0p8/storage/wave";
constexpr const char* kPicture = "/run/media/mmcblk0p8/storage/picture";
constexpr const char* kSetting = "/run/media/mmcblk0p8/storage/setting";
constexpr const char* kStorage = "/run/media/mmcblk0p8/storage";

// One row per line: the check and the fault-injection runs read this table as text.
// clang-format off
constexpr WriterRow kRows[] = {
    // Files of the user's, saved from the storage windows, the remote commands and the windows' exports.
    {"wave_csv", WriteKind::replaced, "plugins/storage/wave_export.cpp", ":FILE:SAVe \"%s.csv\",CHANnel1", kWave},
    {"wave_bsv", WriteKind::replaced, "plugins/storage/wave_export.cpp", ":FILE:SAVe \"%s.bsv\",CHANnel1", kWave},
    {"wave_dat", WriteKind::replaced, "plugins/storage/wave_file.cpp", ":FILE:SAVe \"%s.dat\",CHANnel1", kWave},
    {"picture_png", WriteKind::replaced, "thirdpart/lvgl/port/lv_port_picture.cpp", ":FILE:SAVe \"%s.png\"", kPicture},
    {"picture_bmp", WriteKind::replaced, "thirdpart/lvgl/port/lv_port_picture.cpp", ":FILE:SAVe \"%s.bmp\"", kPicture},
    {"picture_jpg", WriteKind::replaced, "thirdpart/lvgl/port/lv_port_picture.cpp", ":FILE:SAVe \"%s.jpg\"", kPicture},
    {"setup", WriteKind::replaced, "plugins/storage/setup_jobs.cpp", ":FILE:SAVe \"%s.set\"", kSetting},
    {"setup_block", WriteKind::replaced, "plugins/storage/storage_setup_transfer.cpp", ":CONFIG?", "/mnt/ramfs"},
    {"bode_table_remote", WriteKind::replaced, "plugins/scpi/scpi_cmd/scpi_cmd_file.cpp", ":FILE:SAVe \"%s.bode.csv\",FLASH", kStorage},
    {"bode_table", WriteKind::replaced, "plugins/bode/bode_files.cpp", "", ""},
    {"file_copy", WriteKind::replaced, "ui/10_3_inch/storage/kel_file_explorer.cpp", "", ""},
    {"decode_events", WriteKind::replaced, "ui/10_3_inch/decode/decode_event_export.cpp", "", ""},
    {"pdf_report", WriteKind::replaced, "plugins/libHaru/usr_pdf.cpp", "", ""},
    {"search_export", WriteKind::replaced, "plugins/search/kel_search_export.cpp", "", ""},
    {"pass_fail_template", WriteKind::replaced, "plugins/pass_fail/PassFailFile.cpp", ":PF:TEMPlate:SAVe \"Local:/%s.tmp\"", kStorage},
    {"soa_table", WriteKind::replaced, "plugins/power_analysis/kel_power_analysis_control_soa.cpp", ":POWer:SOA:CUSTom:SAVe \"Local:/%s.csv\"", kStorage},
    {"power_analysis_table", WriteKind::replaced, "ui/10_3_inch/power_analysis/kel_power_analysis_table_base.cpp", "", ""},
    {"timing_report", WriteKind::replaced, "plugins/timing_analyze/spi_analyzer/SPI_Report.cpp", "", ""},
    {"timing_parameters", WriteKind::replaced, "plugins/timing_analyze/analyzer_cells.cpp", "", ""},
    {"arb_waveform", WriteKind::replaced, "plugins/awg/control/kel_awg_set_contr_arb.cpp", "", ""},
    // The instrument's own state: settings, calibration, configuration.
    {"parameter_cells", WriteKind::replaced, "data/sys_param/DataCellBase.cpp", "", ""},
    {"parameter_files", WriteKind::replaced, "data/sys_param/ParameterManager.cpp", "", ""},
    {"language_choice", WriteKind::replaced, "data/language/language_package.cpp", "", ""},
    {"web_settings", WriteKind::replaced, "plugins/web/web_control.cpp", "", ""},
    {"web_passwords", WriteKind::replaced, "plugins/web_ctrl_lib/web_password_hash.cpp", "", ""},
    {"udisk_labels", WriteKind::replaced, "board/devices/UdiskCheck.cpp", "", ""},
    {"network_config", WriteKind::replaced, "board/devices/kel_indev_net.cpp", "", ""},
    {"front_end_tuning", WriteKind::replaced, "board/channel/phy_param.cpp", "", ""},
    {"calibration", WriteKind::replaced, "core/calibrate/cali_file_io.cpp", "", ""},
    {"interleave_delays", WriteKind::replaced, "core/calibrate/interleave_delays.cpp", "", ""},
    {"factory_dump", WriteKind::replaced, "core/calibrate/cFactoryCaliData.cpp", "", ""},
    {"drift_compensation", WriteKind::replaced, "core/mso/temperature_drift_compensation.cpp", "", ""},
    {"probe_calibration", WriteKind::replaced, "core/probe_calibration/kel_ch_probe_calibration_info.cpp", "", ""},
    {"logic_analyzer_gain", WriteKind::replaced, "core/logic_analyzer/Logic_Analyzer_Control.cpp", "", ""},
    {"awg_calibration", WriteKind::replaced, "plugins/awg/kel_awg_config.cpp", "", ""},
    {"package_database", WriteKind::replaced, "plugins/app_upgrade/upgrade_core.cpp", "", ""},
    {"packed_images", WriteKind::replaced, "runtime_utils/lzo_file.cpp", "", ""},
    {"clock_offset", WriteKind::replaced, "platform/mono_clock.cpp", "", ""},
    {"layout_report", WriteKind::replaced, "data/lvgl_interface/layout_report.cpp", "", ""},
    {"sim_eeprom", WriteKind::replaced, "board/sim/eeprom/SimEeprom.cpp", "", ""},
    {"sim_cpu_account", WriteKind::replaced, "board/sim/fpga/SimCpuAccount.cpp", "", ""},
    {"sim_board_state", WriteKind::replaced, "app/sim_board.cpp", "", ""},
    // Appended to by design.
    {"console log", WriteKind::appended, "base/console_log.cpp", "", ""},
    {"assert log", WriteKind::appended, "base/assert_log.cpp", "", ""},
    {"FPGA debug record", WriteKind::appended, "board/channel/FpgaWriteRecord.cpp", "", ""},
    {"power log", WriteKind::appended, "core/utils/power_control.cpp", "", ""},
    {"temperature test log", WriteKind::appended, "core/calibrate/board_helpers.cpp", "", ""},
    {"clock chip record", WriteKind::appended, "board/devices/RearPanelClock.cpp", "", ""},
    {"VXI-11 link report", WriteKind::appended, "plugins/scpi/scpi_app/vxi11_link_report.cpp", "", ""},
    {"command refusal log", WriteKind::appended, "platform/command_policy.cpp", "", ""},
    // The write path's own parts.
    {"write_path", WriteKind::path_part, "platform/atomic_file.cpp", "", ""},
    {"storage_writes", WriteKind::path_part, "plugins/storage/kel_file_system.cpp", "", ""},
    {"setup_export", WriteKind::path_part, "data/sys_param/sys_param.cpp", "", ""},
    // Written in place by design.
    {"pid_lock", WriteKind::in_place, "app/process_startup.cpp", "", ""},
    {"shell_echo", WriteKind::in_place, "platform/command_runner.cpp", "", ""},
    {"toolkit_files", WriteKind::in_place, "toolkit/lv_fs.cpp", "", ""},
    {"sim_hwmon", WriteKind::board_model, "board/sim/frontend/SimHwmon.cpp", "", ""},
    {"sim_front_end", WriteKind::board_model, "board/sim/frontend/SimFrontEnd.cpp", "", ""},
    {"sim_gpio_lines", WriteKind::board_model, "board/sim/mcu_bootloader/sim_gpio_lines.cpp", "", ""},
    {"sim_hotplug", WriteKind::board_model, "board/sim/hotplug/SimHotplug.cpp", "", ""},
    {"memory_display_picture", WriteKind::check_output, "toolkit/tk_mem_disp.cpp", "", ""},
};
// clang-format on

} // namespace

const WriterRow* writer_rows(std::size_t* count) {
    if (count)
        *count = sizeof kRows / sizeof kRows[0];
    return kRows;
}

const WriterRow* find_writer(const char* name) {
    if (!name)
        return nullptr;
    for (const WriterRow& r : kRows)
        if (std::strcmp(r.name, name) == 0)
            return &r;
    return nullptr;
}

std::FILE* open_appended(const char* name, const std::string& host_path, bool start_over) {
    const WriterRow* row = find_writer(name);
    if (!row || row->kind != WriteKind::appended) {
        log_command_refusal("no appended kind of the writer table", name ? name : "");
        return nullptr;
    }
    if (host_path.empty() || !write_allowed(host_path))
        return nullptr;
    return std::fopen(host_path.c_str(), start_over ? "w" : "a");
}

} // namespace osc

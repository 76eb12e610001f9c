// The Bode settings file (settings and point table as text), its export with a byte-order
// mark, its loading, and the PDF report.
#include "plugins/bode/bode_control.h"
#include "platform/checked_read.h"
#include "platform/atomic_file.h"
#include "platform/command_policy.h"

#include "data/language/PromptManager.h"
#include "base/console_log.h"
#include "data/language/dialog_content.h"
#include "plugins/storage/kel_file_system.h"
#include "data/language/kel_language_win.h"
#include "plugins/libHaru/pdf_page.h"
#include "plugins/libHaru/pdf_table.h"
#include "plugins/capture/screen_capture.h"
#include "plugins/storage/storage.h"
#include "platform/sys_path.h"
#include "plugins/libHaru/usr_pdf.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

constexpr int kMsgLoadSuccess = 27;
constexpr int kMsgSaveFail = 67;
constexpr int kMsgLoadFail = 72;
constexpr int kMsgPath = 78;
constexpr int kMsgFileNotExist = 79;
constexpr int kMsgInvalidFile = 94;
constexpr int kDialogFileSaveTo = 41;
constexpr const char* kReportPicture = "/mnt/bode.png";

void prompt(int id) { show_prompt_default(id); }

// The largest settings file read: the settings lines and 1,002 data rows take some 200 KB
// even with every number at its widest.
constexpr std::size_t kBodeFileMax = 1u << 20;

// The settings lines a file may carry, each with the range of the cell it sets (the rows of
// bode_model.h): a value outside it, or one that is not a whole number where the cell holds
// one, is found only in a damaged file, which is refused before anything of it is applied.
namespace range {
#define BODE_RANGE(id, name, T, storage, def, lo, hi) constexpr double id##_lo = lo, id##_hi = hi;
BODE_CELLS(BODE_RANGE)
#undef BODE_RANGE
} // namespace range

struct SettingLine {
    const char* key;
    double lo, hi;
    bool whole;
};
#define BODE_LINE(key, id, whole) {key, range::id##_lo, range::id##_hi, whole}
constexpr SettingLine kSettingLines[] = {
    BODE_LINE("scanMode:", scan_mode, true),
    BODE_LINE("Mode:", mode, true),
    BODE_LINE("startRate:", start_rate_hz, true),
    BODE_LINE("endRate:", end_rate_hz, true),
    BODE_LINE("scanPoint:", scan_point, true),
    BODE_LINE("amplitudeMode:", amplitude_mode, true),
    BODE_LINE("amplitudeFixed:", amplitude_fixed, false),
    BODE_LINE("srcOffset:", src_offset, false),
    BODE_LINE("DUTIn:", dut_in, true),
    BODE_LINE("DUTOut:", dut_out, true),
    BODE_LINE("ampDispSwitch:", amp_disp_switch, true),
    BODE_LINE("amplitudeBase:", amplitude_base, true),
    BODE_LINE("amplitudeOffset:", amplitude_offset, true),
    BODE_LINE("phaseDispSwitch:", phase_disp_switch, true),
    BODE_LINE("phaseBase:", phase_base, true),
    BODE_LINE("phaseOffset:", phase_offset, true),
    BODE_LINE("startRateDisp:", start_rate_disp_hz, true),
    BODE_LINE("endRateDisp:", end_rate_disp_hz, true),
    BODE_LINE("listState:", list_state, true),
    BODE_LINE("gmAmp:", gm_amp, false),
    BODE_LINE("gmFre:", gm_fre, false),
    BODE_LINE("pmPha:", pm_pha, false),
    BODE_LINE("pmFre:", pm_fre, false),
    BODE_LINE("autoAmpBase:", auto_amp_base, true),
    BODE_LINE("autoAmpOffset:", auto_amp_offset, true),
    BODE_LINE("autoPhaseBase:", auto_phase_base, true),
    BODE_LINE("autoPhaseOffset:", auto_phase_offset, true),
    BODE_LINE("finishPoint:", finish_point, true),
};
#undef BODE_LINE
// The per-decade amplitudes ("amplitude[%d]:"), the range of their cells.
constexpr double kAmplitudeLo = 0.01, kAmplitudeHi = 6.0;

bool starts_with(const std::string& s, const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }

// The number that makes up the whole of text.
bool whole_number(const char* text, bool integral, double* out) {
    char* end = nullptr;
    errno = 0;
    const double v = std::strtod(text, &end);
    if (end == text || *end != '\0' || errno == ERANGE || !std::isfinite(v) || (integral && v != std::trunc(v)))
        return false;
    *out = v;
    return true;
}

// Why a settings file is damaged, or null: a NUL byte, a settings line whose value its cell
// cannot hold, or a data row (within the finish point's count) with a number that is not one.
const char* damage_of(const std::string& text) {
    if (text.find('\0') != std::string::npos)
        return "a NUL byte";
    double finish = 0;
    std::size_t rows = std::string::npos;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t nl = text.find('\n', pos);
        const std::string line = text.substr(pos, nl == std::string::npos ? std::string::npos : nl - pos);
        pos = nl == std::string::npos ? text.size() : nl + 1;
        if (rows != std::string::npos) {
            if (rows >= static_cast<std::size_t>(finish))
                break;
            ++rows;
            float v[4];
            int index = 0;
            const int got = std::sscanf(line.c_str(), "%d,%f,%f,%f,%f", &index, &v[0], &v[1], &v[2], &v[3]);
            for (int k = 0; k + 1 < got; ++k)
                if (!std::isfinite(v[k]))
                    return "a data row with a value that is not a number";
            continue;
        }
        if (starts_with(line, "index:,freq:,amp:,gain:")) {
            rows = 0;
            continue;
        }
        double v = 0;
        for (const SettingLine& s : kSettingLines) {
            if (!starts_with(line, s.key))
                continue;
            if (!whole_number(line.c_str() + std::strlen(s.key), s.whole, &v) || v < s.lo || v > s.hi)
                return s.key;
            if (std::strcmp(s.key, "finishPoint:") == 0)
                finish = v;
        }
        unsigned decade = 0;
        int used = 0;
        if (std::sscanf(line.c_str(), "amplitude[%u]:%n", &decade, &used) == 1 && used > 0 &&
            decade < static_cast<unsigned>(bode_model::kDecades) &&
            (!whole_number(line.c_str() + used, false, &v) || v < kAmplitudeLo || v > kAmplitudeHi))
            return "amplitude[]:";
    }
    return nullptr;
}

struct ExportTarget {
    std::string dir, name, real_dir, file_name;
};

// The export folder and name from the model; false (prompt shown) when the folder is not a
// place to write to.
bool export_target(bode_model& m, const char* ext, ExportTarget* t) {
    char name[bode_model::kTextSize + 1], dir[bode_model::kTextSize + 1];
    m.get_save_file_name(name, sizeof name);
    m.get_save_file_path(dir, sizeof dir);
    t->name = name;
    t->dir = dir;
    t->real_dir = display_path_to_real(t->dir);
    if (t->real_dir.empty() || FileSystem::get_path_kind(t->real_dir) == 0) {
        prompt(kMsgPath);
        return false;
    }
    t->file_name = FileSystem::append_index_to_file_name(t->real_dir, t->name + ext);
    return true;
}

} // namespace

void bode_control::save_text(std::FILE* f) {
    bode_model& m = model_;
    const bool phase = m.get_mode() == 0;
    std::fprintf(f, "Bode\n");
    std::fprintf(f, "Mode:%d\n", m.get_mode());
    std::fprintf(f, "scanMode:%d\n", m.get_scan_mode() ? 1 : 0);
    std::fprintf(f, "startRate:%d\n", m.get_start_rate_hz());
    std::fprintf(f, "endRate:%d\n", m.get_end_rate_hz());
    std::fprintf(f, "scanPoint:%d\n", m.get_scan_point());
    std::fprintf(f, "amplitudeMode:%d\n", m.get_amplitude_mode() ? 1 : 0);
    std::fprintf(f, "amplitudeFixed:%lf\n", m.get_amplitude_fixed());
    for (int d = 0; d < bode_model::kDecades; ++d)
        std::fprintf(f, "amplitude[%d]:%f\n", d, m.get_amplitude(d));
    std::fprintf(f, "srcOffset:%f\n", m.get_src_offset());
    std::fprintf(f, m.get_src_lode() ? "srcLode:Hight\n" : "srcLode:50\n");
    std::fprintf(f, "DUTIn:%hhu\n", static_cast<unsigned char>(m.get_dut_in()));
    std::fprintf(f, "DUTOut:%hhu\n", static_cast<unsigned char>(m.get_dut_out()));
    std::fprintf(f, "ampDispSwitch:%hhu\n", static_cast<unsigned char>(m.get_amp_disp_switch()));
    std::fprintf(f, "amplitudeBase:%d\n", m.get_amplitude_base());
    std::fprintf(f, "amplitudeOffset:%d\n", m.get_amplitude_offset());
    std::fprintf(f, "startRateDisp:%d\n", m.get_start_rate_disp_hz());
    std::fprintf(f, "endRateDisp:%d\n", m.get_end_rate_disp_hz());
    std::fprintf(f, "listState:%d\n", m.get_list_state() ? 1 : 0);
    std::fprintf(f, "autoAmpBase:%d\n", m.get_auto_amp_base());
    std::fprintf(f, "autoAmpOffset:%d\n", m.get_auto_amp_offset());
    std::fprintf(f, "finishPoint:%d\n", m.get_finish_point());
    if (phase) {
        std::fprintf(f, "phaseDispSwitch:%hhu\n", static_cast<unsigned char>(m.get_phase_disp_switch()));
        std::fprintf(f, "phaseBase:%d\n", m.get_phase_base());
        std::fprintf(f, "phaseOffset:%d\n", m.get_phase_offset());
        std::fprintf(f, "gmAmp:%f\n", m.get_gm_amp());
        std::fprintf(f, "gmFre:%f\n", m.get_gm_fre());
        std::fprintf(f, "pmPha:%f\n", m.get_pm_pha());
        std::fprintf(f, "pmFre:%f\n", m.get_pm_fre());
        std::fprintf(f, "autoPhaseBase:%d\n", m.get_auto_phase_base());
        std::fprintf(f, "autoPhaseOffset:%d\n", m.get_auto_phase_offset());
        std::fprintf(f, "index:,freq:,amp:,gain:,phase:\n");
    } else {
        std::fprintf(f, "index:,freq:,amp:,gain:\n");
    }
    const int n = std::min(m.get_finish_point(), kMaxPoints);
    for (int i = 0; i < n; ++i) {
        const bode_point& p = points_[i];
        std::fprintf(f, "%d,%f,%f,%f,", i + 1, p.freq_hz, p.amplitude_v, p.gain_db);
        if (phase)
            std::fprintf(f, "%f", p.phase_deg);
        std::fprintf(f, "\n");
    }
}

int bode_control::save_csv() {
    ExportTarget t;
    if (!export_target(model_, ".csv", &t))
        return -1;
    const std::string path = join_path(t.real_dir, t.file_name);
    osc::StagedFile out(path);
    std::FILE* f = out.file();
    if (!f) {
        prompt(kMsgSaveFail);
        return -1;
    }
    std::fputs("\xEF\xBB\xBF", f);
    save_text(f);
    if (out.commit() != 0) {
        prompt(kMsgSaveFail);
        return -1;
    }
    show_prompt_text((get_dialog_content(kDialogFileSaveTo) + " " + join_path(t.dir, t.name)).c_str(), 2, 6, 5);
    return 0;
}

int bode_control::load_text(const char* path_in, bool use_path) {
    std::string path;
    if (use_path) {
        path = path_in ? path_in : "";
    } else {
        char file[bode_model::kTextSize + 1];
        model_.get_load_file(file, sizeof file);
        path = display_path_to_real(file);
    }
    if (path.empty() || !FileSystem::file_exists(path)) {
        prompt(kMsgFileNotExist);
        return -1;
    }
    // Only a regular file of a size the format allows is read, whole: never a folder, a FIFO
    // (it would hold the reader for good) or a file of gigabytes.
    std::string whole;
    const FileCheck check = read_regular_file(path, kBodeFileMax, &whole);
    if (check != FileCheck::ok) {
        std::printf("Bode file %s: %s, not loaded\n", path.c_str(), file_check_text(check));
        prompt(check == FileCheck::missing ? kMsgFileNotExist
                                           : check == FileCheck::unreadable ? kMsgLoadFail : kMsgInvalidFile);
        return -1;
    }
    if (whole.size() < 7 || whole[3] != 'B') {
        prompt(kMsgInvalidFile);
        return -1;
    }
    if (const char* damage = damage_of(whole)) {
        std::printf("Bode file %s is damaged (%s): nothing of it loaded\n", path.c_str(), damage);
        prompt(kMsgInvalidFile);
        return -1;
    }
    std::vector<char> buf(whole.begin(), whole.end());
    buf.resize(buf.size() + 10, '\0');
    const char* text = buf.data();
    if (std::strstr(text, "srcLode:50"))
        model_.set_src_lode(false, true);
    if (std::strstr(text, "srcLode:Hight\n"))
        model_.set_src_lode(true, true);

    bode_model& m = model_;
    bool complete = true;
    for (const char* line = text; *line;) {
        const char* end = std::strchr(line, '\n');
        if (!end) {
            complete = false;
            break;
        }
        const std::string l(line, end);
        const char* s = l.c_str();
        unsigned char u8 = 0;
        unsigned u = 0;
        int i = 0;
        double d = 0;
        float fl = 0;
        if (std::sscanf(s, "scanMode:%hhu", &u8) == 1) m.set_scan_mode(u8 != 0, true);
        if (std::sscanf(s, "Mode:%hhu", &u8) == 1) m.set_mode(u8, true);
        if (std::sscanf(s, "startRate:%u", &u) == 1) m.set_start_rate_hz(static_cast<int>(u), true);
        if (std::sscanf(s, "endRate:%u", &u) == 1) m.set_end_rate_hz(static_cast<int>(u), true);
        if (std::sscanf(s, "scanPoint:%u", &u) == 1) m.set_scan_point(static_cast<int>(u), true);
        if (std::sscanf(s, "amplitudeMode:%hhu", &u8) == 1) m.set_amplitude_mode(u8 != 0, true);
        if (std::sscanf(s, "amplitudeFixed:%lf", &d) == 1) m.set_amplitude_fixed(d, true);
        for (int k = 0; k < bode_model::kDecades; ++k) {
            char prefix[24];
            const int n = std::snprintf(prefix, sizeof prefix, "amplitude[%d]:", k);
            if (!std::strncmp(s, prefix, static_cast<std::size_t>(n)) && std::sscanf(s + n, "%lf", &d) == 1)
                m.set_amplitude(k, d, true);
        }
        if (std::sscanf(s, "srcOffset:%lf", &d) == 1) m.set_src_offset(d, true);
        if (std::sscanf(s, "DUTIn:%hhu", &u8) == 1) set_dut_in(u8, true);
        if (std::sscanf(s, "DUTOut:%hhu", &u8) == 1) set_dut_out(u8, true);
        if (std::sscanf(s, "ampDispSwitch:%hhu", &u8) == 1) m.set_amp_disp_switch(u8 != 0, true);
        if (std::sscanf(s, "amplitudeBase:%d", &i) == 1) m.set_amplitude_base(i, true);
        if (std::sscanf(s, "amplitudeOffset:%d", &i) == 1) m.set_amplitude_offset(i, true);
        if (std::sscanf(s, "phaseDispSwitch:%hhu", &u8) == 1) m.set_phase_disp_switch(u8 != 0, true);
        if (std::sscanf(s, "phaseBase:%d", &i) == 1) m.set_phase_base(i, true);
        if (std::sscanf(s, "phaseOffset:%d", &i) == 1) m.set_phase_offset(i, true);
        if (std::sscanf(s, "startRateDisp:%u", &u) == 1) m.set_start_rate_disp_hz(static_cast<int>(u), true);
        if (std::sscanf(s, "endRateDisp:%u", &u) == 1) m.set_end_rate_disp_hz(static_cast<int>(u), true);
        if (std::sscanf(s, "listState:%hhu", &u8) == 1) m.set_list_state(u8 != 0, true);
        if (std::sscanf(s, "gmAmp:%f", &fl) == 1) m.set_gm_amp(fl, true);
        if (std::sscanf(s, "gmFre:%f", &fl) == 1) m.set_gm_fre(fl, true);
        if (std::sscanf(s, "pmPha:%f", &fl) == 1) m.set_pm_pha(fl, true);
        if (std::sscanf(s, "pmFre:%f", &fl) == 1) m.set_pm_fre(fl, true);
        if (std::sscanf(s, "autoAmpBase:%d", &i) == 1) m.set_auto_amp_base(i, true);
        if (std::sscanf(s, "autoAmpOffset:%d", &i) == 1) m.set_auto_amp_offset(i, true);
        if (std::sscanf(s, "autoPhaseBase:%d", &i) == 1) m.set_auto_phase_base(i, true);
        if (std::sscanf(s, "autoPhaseOffset:%d", &i) == 1) m.set_auto_phase_offset(i, true);
        if (std::sscanf(s, "finishPoint:%u", &u) == 1) m.set_finish_point(static_cast<int>(u), true);
        line = end + 1;
    }
    prompt(complete ? kMsgLoadSuccess : kMsgLoadFail);

    if (const char* header = std::strstr(text, "index:,freq:,amp:,gain:")) {
        const char* row = std::strchr(header, '\n');
        const int n = std::min(m.get_finish_point(), kMaxPoints);
        for (int k = 0; row && k < n; ++k) {
            ++row;
            if (!*row)
                break;
            int index = 0;
            float v[4] = {points_[k].freq_hz, points_[k].amplitude_v, points_[k].gain_db, points_[k].phase_deg};
            const int got_fields = std::sscanf(row, "%d,%f,%f,%f,%f", &index, &v[0], &v[1], &v[2], &v[3]);
            if (got_fields >= 2) points_[k].freq_hz = v[0];
            if (got_fields >= 3) points_[k].amplitude_v = v[1];
            if (got_fields >= 4) points_[k].gain_db = v[2];
            if (got_fields >= 5) points_[k].phase_deg = v[3];
            row = std::strchr(row, '\n');
        }
    }
    return complete ? 0 : -1;
}

int bode_control::save_pdf() {
    ExportTarget t;
    if (!export_target(model_, ".pdf", &t))
        return -1;
    auto doc = std::make_unique<usr_pdf>();
    draw_pdf_report(doc.get());
    const int rc = doc->save_file(t.real_dir.c_str(), t.file_name.c_str());
    doc->close();
    if (rc != 0) {
        prompt(kMsgSaveFail);
        return -1;
    }
    // Readable by everyone like the instrument's other exports, writable by its owner only;
    // only the written file is touched.
    ::chmod(join_path(t.real_dir, t.file_name).c_str(), 0644);
    return 0;
}

void bode_control::draw_pdf_report(usr_pdf* pdf) {
    bode_model& m = model_;
    const bool phase = m.get_mode() == 0;
    menu_text bode_menu, disp_menu;
    {
        std::lock_guard<std::mutex> lk(menu_text_mtx);
        kel_language_win loader;
        loader.load_menu_str("BODE", &bode_menu);
        loader.load_menu_str("BODE_DISP_SET", &disp_menu);
    }
    auto label = [](const menu_text& t, int item) -> std::string {
        const auto k = static_cast<std::size_t>(item);
        return k < t.rows.size() && t.rows[k] && t.rows[k]->label ? t.rows[k]->label : "without menu";
    };
    auto choice = [](const menu_text& t, int item, int value) -> std::string {
        const auto k = static_cast<std::size_t>(item);
        if (k >= t.rows.size() || !t.rows[k] || value < 0 || static_cast<std::size_t>(value) >= t.rows[k]->items.size())
            return "menu error";
        return t.rows[k]->items[static_cast<std::size_t>(value)];
    };
    auto volts = [](double v) {
        char b[64];
        std::snprintf(b, sizeof b, "%fV", v);
        return std::string(b);
    };
    const std::string pic = osc::sys_path(kReportPicture);
    // Without a screen to save (no display composed yet) the report goes without its picture.
    const bool picture = save_screen_image(pic.c_str(), CAPTURE_PNG, CAPTURE_AS_SHOWN, 0, 0) == 0;

    pdf_page page1(pdf);
    if (picture)
        pdf->draw_image(page1.get_page(), pic.c_str(), 430, 300, 57, 65);
    const std::uint16_t w4[4] = {120, 120, 120, 120};
    pdf_table settings(pdf, &page1, 10, 4, w4, 20, 57, 400);
    auto pair = [&](int row, int col, int item, const std::string& value) {
        settings.set_cell(static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(col), label(bode_menu, item));
        settings.set_cell(static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(col + 1), value);
    };
    pair(0, 0, 2, choice(bode_menu, 2, m.get_mode()));
    pair(0, 2, 3, choice(bode_menu, 3, m.get_scan_mode()));
    pair(1, 0, 4, choice(bode_menu, 4, static_cast<int>(m.get_dut_in())));
    pair(1, 2, 5, choice(bode_menu, 5, static_cast<int>(m.get_dut_out())));
    pair(2, 0, 6, std::to_string(m.get_start_rate_hz()) + " Hz");
    pair(2, 2, 7, std::to_string(m.get_end_rate_hz()) + " Hz");
    pair(3, 0, 8, std::to_string(m.get_scan_point()));
    pair(3, 2, 9, choice(bode_menu, 9, m.get_src_lode()));
    pair(4, 0, 10, choice(bode_menu, 10, m.get_amplitude_mode()));
    pair(4, 2, 11, volts(m.get_src_offset()));
    pair(5, 0, 12, volts(m.get_amplitude_fixed()));
    for (int d = 0; d < bode_model::kDecades; ++d) {
        const int cell = 11 + d;  // items 13..20 in the order of the table
        pair(cell / 2, (cell % 2) * 2, 13 + d, volts(m.get_amplitude(d)));
    }
    settings.draw();

    pdf_table disp(pdf, &page1, 3, 4, w4, 20, 57, 598);
    auto dpair = [&](int row, int col, int item, const std::string& value) {
        disp.set_cell(static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(col), label(disp_menu, item));
        disp.set_cell(static_cast<std::uint32_t>(row), static_cast<std::uint32_t>(col + 1), value);
    };
    dpair(0, 0, 1, std::to_string(m.get_amplitude_base()) + "dB");
    dpair(0, 2, 2, std::to_string(m.get_amplitude_offset()) + "dB");
    // Labels are the display window's captions of the same settings.
    constexpr int kPhaseScaleItem = 4, kPhaseOffsetItem = 5, kStartItem = 6, kEndItem = 7;
    const int span_row = phase ? 2 : 1;
    if (phase) {
        dpair(1, 0, kPhaseScaleItem, std::to_string(m.get_phase_base()) + "\xC2\xB0");
        dpair(1, 2, kPhaseOffsetItem, std::to_string(m.get_phase_offset()) + "\xC2\xB0");
    }
    dpair(span_row, 0, kStartItem, std::to_string(m.get_start_rate_disp_hz()) + " Hz");
    dpair(span_row, 2, kEndItem, std::to_string(m.get_end_rate_disp_hz()) + " Hz");
    disp.draw();

    pdf_page data_page(pdf);
    const std::uint16_t w5[5] = {90, 90, 90, 90, 90};
    pdf_table rows(pdf, &data_page, 10, 5, w5, 20, 57, 65);
    const char* head[5] = {"index", "freq", "amp", "gain", phase ? "phase" : ""};
    rows.set_row(0, head, 5);
    const int n = std::min(m.get_finish_point(), kMaxPoints);
    for (int i = 0; i < n; ++i) {
        const bode_point& p = points_[i];
        char b[64];
        const auto r = static_cast<std::uint32_t>(i + 1);
        rows.set_cell(r, 0, std::to_string(i + 1));
        std::snprintf(b, sizeof b, "%fHz", p.freq_hz);
        rows.set_cell(r, 1, b);
        std::snprintf(b, sizeof b, "%fV", p.amplitude_v);
        rows.set_cell(r, 2, b);
        std::snprintf(b, sizeof b, "%fdB", p.gain_db);
        rows.set_cell(r, 3, b);
        if (phase) {
            std::snprintf(b, sizeof b, "%f\xC2\xB0", p.phase_deg);
            rows.set_cell(r, 4, b);
        }
    }
    rows.draw();
    const std::size_t pages = std::max<std::size_t>(rows.page_count(), 1);
    for (std::size_t k = 0; k < pages; ++k) {
        pdf_page* pg = rows.page_count() ? rows.get_page(k) : &data_page;
        const std::string title = std::to_string(k + 1) + "/" + std::to_string(pages);
        if (pg)
            pg->add_title(title.c_str());
    }
}

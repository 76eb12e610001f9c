#include "ui/10_3_inch/power_analysis/kel_power_analysis_table_base.h"
#include "platform/atomic_file.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "data/language/dialog_content.h"
#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_dock_cont.h"
#include "data/lvgl_interface/kel_img.h"
#include "data/lvgl_interface/kel_label.h"
#include "widgets/kel_slider_table.h"
#include "data/lvgl_interface/kel_widget.h"
#include "toolkit/lvgl.h"
#include "data/language/menu_text.h"
#include "plugins/libHaru/pdf_page.h"
#include "plugins/libHaru/pdf_table.h"
#include "plugins/capture/screen_capture.h"
#include "platform/sys_path.h"
#include "plugins/libHaru/usr_pdf.h"
#include "data/language/utility_basic_control.h"

namespace {
constexpr const char* kInfoPic = "/run/media/mmcblk0p7/oscillograph/picture_suc/power_analysis/harmonics/table_info_bg.png";
constexpr uint32_t kYellow = 0xFFFFFF00;
constexpr int kInfoDialogText = 83;
constexpr int kPdfTableWidth = 430;

bool is_dir(const char* dir) {
    struct stat st {};
    return dir && ::stat(dir, &st) == 0 && S_ISDIR(st.st_mode);
}

std::string join(const char* dir, const char* name) {
    std::string d = dir ? dir : "";
    while (d.size() > 1 && d.back() == '/')
        d.pop_back();
    return d + "/" + (name ? name : "");
}
} // namespace

kel_power_analysis_table_base::kel_power_analysis_table_base(const char* name, std::uint8_t entry, std::uint16_t min_w)
    : kel_dock_window(name, true, true, false, false), min_col_width(min_w), title_entry(entry) {
    add_setting_btn();
    set_title(window_title().c_str());
    build();
    // A table lives in the tiled waveform area like every dock window (at the bottom of the
    // screen's children): brought to the front it would cover the settings window it was
    // switched on from, close button and all.
    dock_cont = new kel_dock_cont(this);
    dock_cont->append_to_root_cont();
}

kel_power_analysis_table_base::~kel_power_analysis_table_base() = default;

std::string kel_power_analysis_table_base::window_title() const {
    if (texts && texts->table && texts->table->title)
        return texts->table->title;
    return "without menu";
}

std::vector<std::string> kel_power_analysis_table_base::load_titles() {
    std::vector<std::string> t;
    const int n = fill_options(title_entry);
    for (int i = 0; i < n && i < kMaxColumns; ++i)
        t.emplace_back(option_texts[i] ? option_texts[i] : "");
    return t;
}

void kel_power_analysis_table_base::hand_titles() {
    title_ptrs_.clear();
    for (const std::string& s : titles)
        title_ptrs_.push_back(s.c_str());
    if (table)
        table->set_titles(title_ptrs_.data(), column_count);
}

void kel_power_analysis_table_base::build() {
    titles = load_titles();
    column_count = static_cast<std::uint16_t>(titles.size());
    for (int c = 0; c < kMaxColumns; ++c)
        weights[c] = 1;
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
    content = new kel_widget(bg);
    content->set_pos(5, 5);
    if (lv_obj_t* o = content->obj) {
        lv_obj_add_flag(o, LV_OBJ_FLAG_SCROLL_CHAIN);
        lv_obj_set_scroll_dir(o, LV_DIR_HOR);
        lv_obj_set_style_bg_opa(o, LV_OPA_TRANSP, 0);
        lv_obj_set_style_radius(o, 0, 0);
        lv_obj_set_style_border_width(o, 0, 0);
        lv_obj_set_style_outline_width(o, 0, 0);
        lv_obj_set_style_pad_all(o, 0, 0);
    }
    title_ptrs_.clear();
    for (const std::string& s : titles)
        title_ptrs_.push_back(s.c_str());
    table = new kel_slider_table(content, title_ptrs_.data(), widths, column_count, row_count,
                                 static_cast<uint16_t>(kRowHeight), false);
    table->add_event(LV_EVENT_VALUE_CHANGED, this, &kel_power_analysis_table_base::on_table_moved);

    info_picture = new kel_img(content, kInfoPic);
    if (info_picture->obj)
        lv_obj_align(info_picture->obj, LV_ALIGN_BOTTOM_LEFT, 0, 0);
    info_picture->set_hidden(true);
    info_label = new kel_label(info_picture, 18, "");
    info_label->set_text_color(kYellow);
    if (info_label->obj)
        lv_obj_align(info_label->obj, LV_ALIGN_LEFT_MID, 2, 0);
    info_label->set_hidden(true);

    utility_basic_control::instance().bind_language(this);
    add_event(get_event_update(), this, &kel_power_analysis_table_base::on_language);
}

void kel_power_analysis_table_base::on_table_moved(kas_event_t*) {
    first_row = static_cast<std::uint16_t>(table->get_table_start());
    last_row = static_cast<std::uint16_t>(table->get_table_end());
    fill_rows(first_row, last_row);
}

void kel_power_analysis_table_base::relayout() {
    kel_obj* bg = background ? static_cast<kel_obj*>(background) : this;
    bg->update_layout();
    const int W = bg->get_width() - 10, H = bg->get_height() - 10;
    content->set_size(static_cast<int16_t>(W), static_cast<int16_t>(H));
    int h = H;
    if (table)
        h = bg->get_height() - table->get_y() - 10;
    int S = 0;
    for (int c = 0; c < column_count; ++c)
        if (!hidden[c])
            S += weights[c];
    for (int c = 0; c < column_count; ++c) {
        if (hidden[c]) {
            widths[c] = 0;
            continue;
        }
        const int share = S ? W * weights[c] / S : 0;
        widths[c] = static_cast<std::uint16_t>(std::max<int>(min_col_width, share));
    }
    visible_rows = static_cast<std::uint16_t>(h < kRowHeight ? 0 : h / kRowHeight - 1);
    first_row = 0;
    last_row = visible_rows;
    if (table) {
        table->set_visible_rows(visible_rows);
        table->set_row_total(row_count);
        table->set_window(first_row, last_row);
        table->set_col_widths(widths, column_count);
    }
    fill_rows(first_row, last_row);
    size_info();
}

void kel_power_analysis_table_base::size_info() {
    if (!info_label || !table)
        return;
    const int16_t tw = table->get_width();
    info_label->set_width(tw);
    const int label_w = info_label->get_text_width() + 4;
    info_picture->set_img_width(static_cast<int16_t>(std::min<int>(tw, label_w)));
}

void kel_power_analysis_table_base::reload_headers() {
    titles = load_titles();
    column_count = static_cast<std::uint16_t>(titles.size());
    hand_titles();
    if (info_label)
        info_label->set_text(get_dialog_content(kInfoDialogText).c_str());
    size_info();
}

int kel_power_analysis_table_base::get_visible_width() const {
    int w = 0;
    for (int c = 0; c < column_count; ++c)
        if (!hidden[c])
            w += widths[c];
    return w;
}

void kel_power_analysis_table_base::set_table_pos(std::int16_t x, std::int16_t y) {
    if (table)
        table->set_pos(x, y);
}

void kel_power_analysis_table_base::set_column_hidden(int column, bool on) {
    if (column < 0 || column >= kMaxColumns || column >= column_count)
        return;
    hidden[column] = on ? 1 : 0;
    relayout();
}

void kel_power_analysis_table_base::set_row_count(std::uint16_t rows) {
    // The windows hand their count before each redraw: an unchanged count keeps the table as
    // it is (its rows are written over), only a new one clears the shown rows.
    if (table && rows == row_count)
        return;
    if (table) {
        table->set_row_total(0);
        for (int r = first_row; r < last_row; ++r)
            for (int c = 0; c < column_count; ++c)
                table->set_cell_text(r, c, "");
    }
    row_count = rows;
    if (table)
        table->set_row_total(rows);
}

void kel_power_analysis_table_base::set_row(std::uint16_t index, const std::vector<std::string>& row) {
    if (!table)
        return;
    for (int c = 0; c < column_count; ++c)
        table->set_cell_text(index, c, static_cast<std::size_t>(c) < row.size() ? row[static_cast<std::size_t>(c)].c_str() : "");
}

int kel_power_analysis_table_base::export_csv(const char* dir, const char* name) {
    if (!is_dir(dir))
        return -1;
    const std::string path = join(dir, name);
    osc::StagedFile out(path);
    std::FILE* f = out.file();
    if (!f)
        return -1;
    std::fprintf(f, "\xEF\xBB\xBF%s\n", window_title().c_str());
    const std::vector<std::string> t = load_titles();
    if (t.size() != column_count)
        return -1;
    for (int c = 0; c < column_count; ++c)
        if (!hidden[c])
            std::fprintf(f, "%s,", t[static_cast<std::size_t>(c)].c_str());
    std::fputs("\n", f);
    std::vector<std::vector<std::string>> grid(row_count, std::vector<std::string>(column_count));
    fill_export(grid, row_count, column_count);
    for (const auto& row : grid) {
        for (int c = 0; c < column_count; ++c)
            if (!hidden[c])
                std::fprintf(f, "%s,", row[static_cast<std::size_t>(c)].c_str());
        std::fputs("\n", f);
    }
    return out.commit() == 0 ? 0 : -1;
}

int kel_power_analysis_table_base::export_pdf(const char* dir, const char* name) {
    if (!is_dir(dir))
        return -1;
    // The screen picture is made in the scratch folder of root's home, which a new runtime root
    // does not have yet. A report whose picture cannot be made is not written: the export then
    // says it failed rather than handing out a report without its screen.
    const std::string pic = osc::sys_path(kPdfPicture);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(pic).parent_path(), ec);
    if (save_screen_image(pic.c_str(), CAPTURE_PNG, CAPTURE_AS_SHOWN, 0, 0) != 0)
        return -1;
    int S = 0;
    for (int c = 0; c < column_count; ++c)
        if (!hidden[c])
            S += weights[c];
    std::uint16_t pdf_widths[kMaxColumns] = {};
    for (int c = 0; c < column_count; ++c)
        pdf_widths[c] = static_cast<std::uint16_t>(hidden[c] || !S ? 0 : weights[c] * kPdfTableWidth / S);
    const std::vector<std::string> t = load_titles();
    if (t.size() != column_count)
        return -1;
    usr_pdf doc;
    pdf_page page(&doc);
    pdf_table grid_table(&doc, &page, static_cast<std::uint16_t>(row_count + 1), column_count, pdf_widths, 20, 57, 400);
    doc.draw_image(page.get_page(), pic.c_str(), 430, 300, 57, 65);
    for (int c = 0; c < column_count; ++c)
        if (!hidden[c])
            grid_table.set_cell(0, static_cast<std::uint32_t>(c), t[static_cast<std::size_t>(c)]);
    std::vector<std::vector<std::string>> grid(row_count, std::vector<std::string>(column_count));
    fill_export(grid, row_count, column_count);
    for (std::uint32_t r = 0; r < row_count; ++r)
        for (int c = 0; c < column_count; ++c)
            if (!hidden[c])
                grid_table.set_cell(r + 1, static_cast<std::uint32_t>(c), grid[r][static_cast<std::size_t>(c)]);
    grid_table.draw();
    const int rc = doc.save_file(dir, name);
    // Readable by everyone like the instrument's other exports, writable by its owner only;
    // only the written file is touched (never a folder, never through a shell).
    if (rc == 0)
        ::chmod(join(dir, name).c_str(), 0644);
    for (std::size_t k = 1; k < grid_table.page_count(); ++k)
        delete grid_table.get_page(k);
    doc.close();
    return rc == 0 ? 0 : -1;
}

// The search result as a CSV table, an HTML page or a PDF report: every event of the whole
// record with its number and its time from the trigger; the HTML and PDF files also carry a
// picture of the screen. Runs on the long-task worker, without "mtx_lvgl"; the event read
// takes "mtxMainThread" (search_mark).
#include "runtime_utils/LoadingBar.h"
#include "platform/atomic_file.h"
#include "data/language/PromptManager.h"
#include "runtime_utils/base64.h"
#include "base/console_log.h"
#include "plugins/storage/kel_file_system.h"
#include "data/language/kel_language_win.h"
#include "plugins/search/kel_search_control.h"
#include "plugins/libHaru/pdf_page.h"
#include "runtime_utils/png_info.h"
#include "plugins/libHaru/pdf_table.h"
#include "plugins/search/search_mark.h"
#include "plugins/storage/storage.h"
#include "platform/sys_path.h"
#include "plugins/libHaru/usr_pdf.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace {

constexpr int PROMPT_SAVE_PATH = 13;
constexpr int PROMPT_SAVE_FAIL = 67;
constexpr int PROMPT_PATH_NOT_EXIST = 80;
constexpr const char* MENU_ERROR = "menu error";
constexpr std::uint32_t PDF_MAX_COUNTER = 10000;
constexpr std::uint16_t PDF_ROWS = 10, PDF_COLS = 2, PDF_SPARE = 20, PDF_X = 57, PDF_Y = 400;
constexpr std::uint16_t PDF_COL_WIDTHS[PDF_COLS] = {215, 215};
constexpr std::uint16_t PDF_IMAGE_W = 430, PDF_IMAGE_H = 300, PDF_IMAGE_X = 57, PDF_IMAGE_TOP = 65;
const char* const SUFFIX[] = {".csv", ".html", ".pdf"};

// The texts of the "SEARCH_EVENT_LIST" section: the type names and the two column titles.
struct ExportTexts {
    std::string type_name = MENU_ERROR;
    std::string titles[2] = {MENU_ERROR, MENU_ERROR};
};

ExportTexts load_texts(int type) {
    ExportTexts t;
    menu_text table;
    kel_language_win loader;
    std::lock_guard<std::mutex> lk(menu_text_mtx);
    loader.load_menu_str("SEARCH_EVENT_LIST", &table);
    const auto item = [&table](std::size_t row, std::size_t k) -> const char* {
        if (row >= table.rows.size() || !table.rows[row] || k >= table.rows[row]->items.size())
            return nullptr;
        return table.rows[row]->items[k];
    };
    if (const char* s = type >= 0 ? item(0, static_cast<std::size_t>(type)) : nullptr)
        t.type_name = s;
    for (std::size_t k = 0; k < 2; ++k)
        if (const char* s = item(1, k))
            t.titles[k] = s;
    return t;
}

std::string html_escape(const std::string& s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out += c;
        }
    }
    return out;
}

// A CSV field: quoted when it holds a separator, a quote or a line end.
std::string csv_field(const std::string& s) {
    if (s.find_first_of(",\"\r\n") == std::string::npos)
        return s;
    std::string out = "\"";
    for (char c : s)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// The file and the loading bar of one export, ended on every path. The rows go to a
// temporary file that replaces the name only when the export is whole.
class ExportFile {
public:
    explicit ExportFile(const std::string& path) : out_(path) {
        if (out_)
            LoadingBar::instance().start(1, 0);
    }
    ~ExportFile() { finish(false); }
    explicit operator bool() const { return static_cast<bool>(out_); }
    bool put(const std::string& s) { return out_ && std::fputs(s.c_str(), out_.file()) >= 0; }
    void progress(std::size_t i, std::size_t n) {
        if (n > 0)
            LoadingBar::instance().set_loading_percent(static_cast<float>(i) / static_cast<float>(n) * 100.0f);
    }
    // Puts a whole export in place (false when it did not reach the medium); drops any other.
    bool finish(bool whole) {
        if (!out_)
            return false;
        bool ok = false;
        if (whole)
            ok = out_.commit() == 0;
        else
            out_.discard();
        LoadingBar::instance().finish();
        return ok;
    }

private:
    osc::StagedFile out_;
};

const char* const HTML_STYLE[] = {
    "<style>\n", "#customers\n", "{\n", "font-family:\"Trebuchet MS\", Arial, Helvetica, sans-serif;\n",
    "width:100%;\n", "border-collapse:collapse;\n", "}\n", "#customers td, #customers th \n", "{\n",
    "font-size:1em;\n", "border:1px solid #98bf21;\n", "}\n", "#customers th \n", "{\n", "font-size:1.1em;\n",
    "text-align:left;\n", "padding-top:5px;\n", "padding-bottom:4px;\n", "background-color:#A7C942;\n",
    "color:#ffffff;\n", "}\n", "#customers tr.alt td \n", "{\n", "color:#000000;\n",
    "background-color:#EAF2D3;\n", "}\n", "</style>\n",
};

} // namespace

std::vector<kel_search_control::ExportRow> kel_search_control::export_rows() {
    std::vector<ExportRow> rows;
    search_mark* mark = this->mark();
    if (!mark)
        return rows;
    std::vector<search_record> events;
    mark->load_total_search_data(events);
    for (const search_record& e : search_export_events(events))
        rows.push_back({std::to_string(e.number), get_event_time_text(e.start)});
    return rows;
}

int kel_search_control::save_file_csv(const std::string& dir, const std::string& name) {
    ExportFile f(join_path(dir, name));
    if (!f)
        return -1;
    const ExportTexts texts = load_texts(get_search_type());
    bool ok = f.put("\xEF\xBB\xBF") && f.put(csv_field(texts.type_name) + "\n") &&
              f.put(csv_field(texts.titles[0]) + "," + csv_field(texts.titles[1]) + "\n");
    const std::vector<ExportRow> rows = ok ? export_rows() : std::vector<ExportRow>{};
    for (std::size_t i = 0; ok && i < rows.size(); ++i) {
        ok = f.put(csv_field(rows[i].number) + "," + csv_field(rows[i].time) + "\n");
        f.progress(i, rows.size());
    }
    return f.finish(ok) ? 0 : -1;
}

int kel_search_control::save_file_html(const std::string& dir, const std::string& name) {
    const std::string picture_path = osc::sys_path(kPicturePath);
    std::ifstream in(picture_path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "Error: Unable to open file %s\n", kPicturePath);
        return -1;
    }
    const std::vector<std::uint8_t> picture((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ExportFile f(join_path(dir, name));
    if (!f) {
        ERROR_PRINT("open file error\n");
        return -1;
    }
    const ExportTexts texts = load_texts(get_search_type());
    const std::string type_name = html_escape(texts.type_name);
    bool ok = f.put("\xEF\xBB\xBF") && f.put("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n") &&
              f.put("<title>" + type_name + "</title>\n");
    for (const char* line : HTML_STYLE)
        ok = ok && f.put(line);
    ok = ok && f.put("</head>\n<body>\n<div align =\"center\">\n") &&
         f.put("<img decoding=\"async\" src=\"data:image/png;base64," + base64_encode(picture) + "\"" +
               png_size_attributes(picture) + " />\n") &&
         f.put("</div>\n<h1 align =\"center\">" + type_name + "</h1>\n") &&
         f.put("<table id =\"customers\">\n<thead>\n<tr class = \"alt\">\n") &&
         f.put("<th>" + html_escape(texts.titles[0]) + "</th>\n<th>" + html_escape(texts.titles[1]) + "</th>\n") &&
         f.put("</tr>\n</thead>\n<tbody>\n");
    const std::vector<ExportRow> rows = ok ? export_rows() : std::vector<ExportRow>{};
    for (std::size_t i = 0; ok && i < rows.size(); ++i) {
        ok = f.put("<tr class = \"alt\">\n<td>" + html_escape(rows[i].number) + "</td>\n<td>" +
                   html_escape(rows[i].time) + "</td>\n</tr>\n");
        f.progress(i, rows.size());
    }
    ok = ok && f.put("</tbody>\n</table>\n</body>\n</html>\n");
    return f.finish(ok) ? 0 : -1;
}

int kel_search_control::save_file_pdf(const std::string& dir, const std::string& name) {
    usr_pdf doc;
    LoadingBar::instance().start(1, 0);
    auto* first = new pdf_page(&doc);
    pdf_table table(&doc, first, PDF_ROWS, PDF_COLS, PDF_COL_WIDTHS, PDF_SPARE, PDF_X, PDF_Y);
    doc.draw_image(first->get_page(), osc::sys_path(kPicturePath).c_str(), PDF_IMAGE_W, PDF_IMAGE_H, PDF_IMAGE_X,
                   PDF_IMAGE_TOP);
    const auto release = [&table] {
        for (std::size_t i = 0; i < table.page_count(); ++i)
            delete table.get_page(i);
        LoadingBar::instance().finish();
    };
    const ExportTexts texts = load_texts(get_search_type());
    table.set_cell(0, 0, texts.titles[0]);
    table.set_cell(0, 1, texts.titles[1]);
    const std::vector<ExportRow> rows = export_rows();
    export_rows_ = 0;
    for (std::size_t r = 0; r < rows.size(); ++r) {
        table.set_cell(static_cast<std::uint32_t>(r + 1), 0, rows[r].number);
        table.set_cell(static_cast<std::uint32_t>(r + 1), 1, rows[r].time);
        LoadingBar::instance().set_loading_percent(static_cast<float>(export_rows_) / static_cast<float>(rows.size()) *
                                                   100.0f);
        // A medium pulled during the export: stop without saving.
        if (!FileSystem::file_exists(dir)) {
            release();
            return -1;
        }
        if (export_rows_ > PDF_MAX_COUNTER)
            break;
        ++export_rows_;
    }
    table.draw();
    const std::size_t n = table.page_count();
    for (std::size_t i = 0; i < n; ++i)
        table.get_page(i)->add_title((std::to_string(i + 1) + "/" + std::to_string(n)).c_str());
    const int e = doc.save_file(dir.c_str(), name.c_str());
    release();
    return e == 0 ? 0 : -1;
}

int kel_search_control::save_search_list() {
    const std::string display = get_search_save_path();
    const std::string base = get_search_save_name();
    const std::string dir = display_path_to_real(display);
    if (dir.empty() || !FileSystem::file_exists(dir)) {
        show_prompt(PROMPT_PATH_NOT_EXIST, 2, PROMPT_LEVEL_AUTO, 5);
        return -1;
    }
    // The name is a setting anyone can write: one that would leave the folder is no name.
    if (!is_legal_file_name(base) || base == "." || base == "..") {
        show_prompt(PROMPT_SAVE_FAIL, 2, PROMPT_LEVEL_AUTO, 5);
        return -1;
    }
    const int type = get_search_save_type();
    const std::string name = FileSystem::append_index_to_file_name(dir, base + SUFFIX[type <= 2 ? type : 0]);
    const std::string shown = join_path(display, name);
    int result = -1;
    if (type == 0) {
        result = save_file_csv(dir, name);
    } else {
        if (picture_links_.save_screen)
            picture_links_.save_screen(kPicturePath);
        result = type == 1 ? save_file_html(dir, name) : save_file_pdf(dir, name);
    }
    if (result == -1) {
        show_prompt(PROMPT_SAVE_FAIL, 2, PROMPT_LEVEL_AUTO, 5);
        return -1;
    }
    show_prompt_with_text(PROMPT_SAVE_PATH, shown.c_str(), 2, PROMPT_LEVEL_AUTO, 5);
    return 0;
}

#include "ui/10_3_inch/decode/decode_event_export.h"
#include "platform/atomic_file.h"

#include "runtime_utils/base64.h"
#include "runtime_utils/png_info.h"
#include "plugins/storage/kel_file_system.h"
#include "plugins/libHaru/pdf_page.h"
#include "plugins/libHaru/pdf_table.h"
#include "plugins/storage/storage.h"
#include "plugins/libHaru/usr_pdf.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <unistd.h>

namespace {


struct FileCloser {
    void operator()(std::FILE* f) const {
        if (f)
            std::fclose(f);
    }
};

// The export goes to a temporary file beside the name and replaces it only when whole.
std::unique_ptr<osc::StagedFile> open_in(const std::string& dir, const std::string& name) {
    if (dir.empty() || !FileSystem::file_exists(dir))
        return nullptr;
    auto out = std::make_unique<osc::StagedFile>(join_path(dir, name));
    return *out ? std::move(out) : nullptr;
}

const char kBom[] = "\xEF\xBB\xBF";

const char* const kHtmlHead[] = {
    "<style>", "#customers", "{", "font-family:\"Trebuchet MS\", Arial, Helvetica, sans-serif;", "width:100%;",
    "border-collapse:collapse;", "}", "#customers td, #customers th ", "{", "font-size:1em;",
    "border:1px solid #98bf21;", "}", "#customers th ", "{", "font-size:1.1em;", "text-align:left;",
    "padding-top:5px;", "padding-bottom:4px;", "background-color:#A7C942;", "color:#ffffff;", "}",
    "#customers tr.alt td ", "{", "color:#000000;", "background-color:#EAF2D3;", "}", "</style>", "</head>",
    "<body>", "<div align =\"center\">",
};

} // namespace

std::string csv_field(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string out = "\"";
    for (char c : text) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + "\"";
}

std::string html_escape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c; break;
        }
    }
    return out;
}

int write_event_csv(const std::string& dir, const std::string& name, const event_table_view& view) {
    const auto out = open_in(dir, name);
    if (!out)
        return -1;
    std::FILE* f = out->file();
    std::fputs(kBom, f);
    std::fprintf(f, "%s\n", csv_field("Decode" + std::to_string(view.bus + 1) + ": " + view.title).c_str());
    for (const std::string& c : view.columns)
        std::fprintf(f, "%s,", csv_field(c).c_str());
    std::fputs("\n", f);
    const auto columns = static_cast<std::uint16_t>(view.columns.size());
    for (std::uint32_t r = 0; r < view.rows; ++r) {
        for (std::uint16_t c = 0; c < columns; ++c)
            std::fprintf(f, "%s,", csv_field(view.cell(r, c).text).c_str());
        std::fputs("\n", f);
    }
    return out->commit() == 0 ? 0 : -1;
}

int write_event_html(const std::string& dir, const std::string& name, const event_table_view& view,
                     const std::string& picture) {
    std::ifstream in(picture, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "Error: Unable to open file %s\n", picture.c_str());
        return -1;
    }
    const std::vector<std::uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (dir.empty() || !FileSystem::file_exists(dir))
        return -1;
    const auto out = open_in(dir, name);
    std::FILE* f = out ? out->file() : nullptr;
    if (!f) {
        std::fprintf(stderr, "save_file_html: open file error\n");
        return -1;
    }
    std::fputs(kBom, f);
    std::fputs("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n", f);
    std::fprintf(f, "<title>Decode%d: %s</title>\n", view.bus + 1, html_escape(view.title).c_str());
    for (const char* line : kHtmlHead)
        std::fprintf(f, "%s\n", line);
    // The picture at its own size: a fixed 1280 x 800 stretched the 1024 x 600 screen.
    std::fprintf(f, "<img decoding=\"async\" src=\"data:image/png;base64,%s\"%s />\n", base64_encode(png).c_str(),
                 png_size_attributes(png).c_str());
    std::fputs("</div>\n", f);
    std::fprintf(f, "<h1 align =\"center\">%s</h1>\n", html_escape(view.heading).c_str());
    std::fputs("<table id =\"customers\">\n<thead>\n<tr class = \"alt\">\n", f);
    for (const std::string& c : view.columns)
        std::fprintf(f, "<th>%s</th>\n", html_escape(c).c_str());
    std::fputs("</tr>\n</thead>\n<tbody>\n", f);
    const auto columns = static_cast<std::uint16_t>(view.columns.size());
    for (std::uint32_t r = 0; r < view.rows; ++r) {
        std::fputs("<tr class = \"alt\">\n", f);
        for (std::uint16_t c = 0; c < columns; ++c)
            std::fprintf(f, "<td>%s</td>\n", html_escape(view.cell(r, c).text).c_str());
        std::fputs("</tr>\n", f);
    }
    std::fputs("</tbody>\n</table>\n</body>\n</html>\n", f);
    return out->commit() == 0 ? 0 : -1;
}

int write_event_pdf(const std::string& dir, const std::string& name, const event_table_view& view,
                    const std::string& picture) {
    if (dir.empty() || !FileSystem::file_exists(dir))
        return -1;
    usr_pdf pdf;
    pdf.create();
    if (!pdf.get_doc())
        return -1;
    auto* first = new pdf_page(&pdf);
    const auto columns = static_cast<std::uint16_t>(view.columns.size());
    std::vector<std::uint16_t> widths = view.printed_widths;
    widths.resize(columns, 0);
    pdf_table table(&pdf, first, static_cast<std::uint16_t>(view.rows + 1), columns, widths.data(), 20, 57, 400);
    pdf.draw_image(first->get_page(), picture.c_str(), 430, 300, 57, 65);
    for (std::uint16_t c = 0; c < columns; ++c)
        table.set_cell(0, c, view.columns[c]);
    for (std::uint32_t r = 0; r < view.rows; ++r) {
        for (std::uint16_t c = 0; c < columns; ++c) {
            const kas_color_data_str_t cell = view.cell(r, c);
            if (cell.text.empty())
                continue;
            // White is the screen's plain text: black on paper.
            const std::uint32_t rgb = cell.color == EVENT_CELL_WHITE ? 0 : cell.color;
            table.set_cell(r + 1, c, cell.text, ((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f,
                           (rgb & 0xFF) / 255.0f);
        }
    }
    table.draw();
    const std::size_t pages = table.page_count();
    for (std::size_t i = 0; i < pages; ++i) {
        const std::string foot = std::to_string(i + 1) + "/" + std::to_string(pages);
        table.get_page(i)->add_title(foot.c_str());
    }
    const int saved = pdf.save_file(dir.c_str(), name.c_str());
    for (std::size_t i = 0; i < pages; ++i)
        delete table.get_page(i);
    return saved == 0 ? 0 : -1;
}

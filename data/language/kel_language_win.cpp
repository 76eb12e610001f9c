#include "data/language/kel_language_win.h"

#include "base/console_log.h"
#include "data/language/language_package.h"
#include "data/language/language_text_line.h"
#include "platform/sys_path.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

std::mutex menu_text_mtx;

void menu_text::release() {
    delete[] title;
    title = nullptr;
    for (menu_row* r : rows) {
        delete[] r->label;
        for (char* i : r->items)
            delete[] i;
        delete r;
    }
    rows.clear();
    for (char* g : groups)
        delete[] g;
    groups.clear();
}

namespace {

char* dup_text(const std::string& s) {
    char* p = new char[s.size() + 1];
    std::memcpy(p, s.c_str(), s.size() + 1);
    return p;
}

// True when line holds marker immediately followed by the whole name (not a longer name).
bool has_section_marker(const char* line, const char* marker, const char* name) {
    std::string m = std::string(marker) + name;
    for (const char* p = std::strstr(line, m.c_str()); p; p = std::strstr(p + 1, m.c_str())) {
        char next = p[m.size()];
        if (next == '>' || next == '\0' || next == ' ' || next == '\t' || next == '\r' ||
            next == '\n')
            return true;
    }
    return false;
}

// Where a menu line came from, for the messages about it.
struct MenuLine {
    const std::string& path;
    unsigned number;
};

// The text of a tagged line: after the tag up to the last '>', escapes decoded, at most
// MENU_TEXT_MAX bytes. False when the line has no closing '>'.
bool menu_item_text(char* line, const char* tag, std::string* out, const MenuLine& where) {
    cut_comment(line);
    const char* start = std::strstr(line, tag);
    if (!start)
        return false;
    start += std::strlen(tag);
    const char* end = std::strrchr(start, '>');
    if (!end) {
        std::fprintf(stderr, "Menu file error: no closing '>' at line %u of %s\r\n", where.number,
                     where.path.c_str());
        return false;
    }
    *out = decode_escapes(start, static_cast<std::size_t>(end - start));
    cut_utf8(out, MENU_TEXT_MAX);
    return true;
}

} // namespace

int kel_language_win::load_menu_str(const char* menu_name, menu_text* table) {
    if (!table || !menu_name)
        return 0;
    language_package* t = get_language_table();
    const char* pkg = current_language_path();
    if (!*pkg && t[0].valid)
        pkg = t[0].path;
    if (!*pkg) {
        // Without a language package there is no Menu.txt to read (not one at the top).
        std::fprintf(stderr, "cant open Menu file: no language package installed\r\n");
        return -2;
    }
    std::string path = std::string(pkg) + "/Menu.txt";
    DEBUG_PRINT("menu file path = %s\r\n", path.c_str());
    std::FILE* f = std::fopen(osc::sys_path(path).c_str(), "r");
    if (!f) {
        std::fprintf(stderr, "cant open Menu file %s: %s\r\n", path.c_str(), std::strerror(errno));
        return -2;
    }
    enum { seek_section, seek_title, seek_row, in_rows } state = seek_section;
    menu_row* row = nullptr;
    int result = 0;
    char line[1024];
    std::string text;
    MenuLine where{path, 0};
    bool line_start = true;  // a line longer than the buffer comes in several pieces
    while (std::fgets(line, sizeof line, f)) {
        if (line_start)
            ++where.number;
        line_start = std::strchr(line, '\n') != nullptr;
        if (state == seek_section) {
            if (has_section_marker(line, "<MENU ", menu_name))
                state = seek_title;
            continue;
        }
        if (state == seek_title) {
            if (std::strstr(line, "L1><") && menu_item_text(line, "L1><", &text, where)) {
                delete[] table->title;
                table->title = dup_text(text);
                state = seek_row;
            }
            continue;
        }
        if (has_section_marker(line, "</MENU ", menu_name)) {
            if (row)
                table->rows.push_back(row);
            row = nullptr;
            result = 1;
            break;
        }
        if (std::strstr(line, "L2><")) {
            if (!menu_item_text(line, "L2><", &text, where))
                continue;
            if (row)
                table->rows.push_back(row);
            row = new menu_row;
            row->label = dup_text(text);
            state = in_rows;
            continue;
        }
        if (state != in_rows)
            continue;
        if (std::strstr(line, "L3><")) {
            if (menu_item_text(line, "L3><", &text, where) && !text.empty())
                row->items.push_back(dup_text(text));
        } else if (std::strstr(line, "GP><")) {
            if (menu_item_text(line, "GP><", &text, where) && !text.empty())
                table->groups.push_back(dup_text(text));
        }
    }
    std::fclose(f);
    if (row) {
        // The file ended inside the section: the open row is dropped.
        delete[] row->label;
        for (char* i : row->items)
            delete[] i;
        delete row;
    }
    return result;
}

#pragma once
// One loaded Menu.txt section, owned by the window that loaded it.
#include <vector>

struct menu_row {
    char* label = nullptr;      // the L2 text
    std::vector<char*> items;   // the L3 texts under it
};

struct menu_text {
    char* title = nullptr;      // the L1 text
    std::vector<menu_row*> rows;
    std::vector<char*> groups;  // the GP texts

    menu_text() = default;
    ~menu_text() { release(); }
    menu_text(const menu_text&) = delete;
    menu_text& operator=(const menu_text&) = delete;
    // Frees every text and row.
    void release();
};

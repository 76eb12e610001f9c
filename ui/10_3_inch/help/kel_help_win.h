#pragma once
// The help window: the user manual of the current UI language, its catalogue as rows on the
// left (one per shown entry, foldable), the page of the current entry on the right. There is at
// most one; it opens at a catalogue key (a settings window's help button) or where the user
// left it (the help application). The focused row and the last key shown outlive the window.
// UI thread ("mtx_lvgl") only.
#include <cstdint>
#include <memory>
#include <string>

#include "data/lvgl_interface/kel_deferred.h"
#include "ui/10_3_inch/help/FileExplorerHelp.h"
#include "widgets/kel_window.h"

class kel_widget;

inline constexpr const char* kHelpDividerPic = "/run/media/mmcblk0p7/oscillograph/picture_suc/storage/file_explorer/line1.png";

class kel_help_win : public kel_window {
public:
    static constexpr int16_t kWidth = 1024, kHeight = 600;
    static constexpr int16_t kListX = 10, kListWidth = 190, kAreaHeight = 560;
    static constexpr int16_t kDividerX = 200, kDividerWidth = 6;
    static constexpr int16_t kPageX = 208, kPageWidth = 814;
    static constexpr int kScrollFrom = 20; // rows past this one scroll the list to the focus
    // Below every window's level: opening Help closes no window (the one it was opened from
    // stays, to come back to), and the next window opened closes Help.
    static constexpr uint8_t kExcludeLevel = 0;

    // The open window, or a new one under parent.
    static kel_help_win* get_instance(kel_obj* parent);
    static kel_help_win* get_open() { return instance; }

    ~kel_help_win() override;
    void update() override;
    // A change of the UI language: the title, and the help file of the new language.
    void update_language() override;

    // Selects the entry that carries key (a top-level entry or a direct child) and shows its page.
    void catalog_set_focus(const std::string& key);
    // Makes row f the focused one, rebuilds the rows and highlights it; false without a catalogue.
    bool catalog_item_update(uint16_t f);
    // Selects the entry of that name and shows its page.
    void show_content(const std::string& name);
    // Lays out the reader's page content on a new page panel (nothing for an empty page).
    void render_page();
    // Reads the help file of the language now in use again and shows the same entry.
    void reload();

    FileExplorerHelp* get_reader() { return reader.get(); }
    kel_widget* get_catalog_list() { return catalog_list; }
    kel_obj* get_content_panel() { return content_panel; }

    kel_widget* catalog_list = nullptr;
    kel_obj* content_panel = nullptr;
    std::unique_ptr<FileExplorerHelp> reader;
    int16_t help_focus = 0;

    // Process-wide: they survive closing and reopening the window.
    static kel_help_win* instance;
    static uint16_t focus_id;        // row index of the highlighted row
    static std::string current_key;  // key of the entry last shown
    static uint16_t row_height;      // height of one row button

    // Forgets the process-wide state, as a restart of the program does (tests).
    static void reset_state();

private:
    explicit kel_help_win(kel_obj* parent);
    bool catalog_list_create();
    bool catalog_list_fill();
    void add_catalog_row(const std::shared_ptr<catalog_item>& entry);
    void scroll_to_focus(uint16_t f);
    void show_first_entry();
    std::shared_ptr<catalog_item> find_and_mark_all(const std::string& name);
    void cb_expend_btn_clicked(kas_event_t* e);
    kel_deferred reload_step{this, [this] { reload(); }};
};

// Fills the windows' help hook: a help button opens this window at its key (no key: where the
// user left it).
void connect_help_window();
struct help_services;
help_services help_program_services();

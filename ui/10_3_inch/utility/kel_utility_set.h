#pragma once
// The UTILITY window: a column of menu buttons on the left, one per settings page, and on the
// right a vertically scrolling column holding the pages one below the other. A menu choice
// scrolls to its page; scrolling moves the menu selection along. The selected position
// (among the pages present) is the stored "utility_option", so the window reopens there.
#include <array>
#include <functional>
#include <vector>

#include "runtime_utils/hook_members.h"
#include "widgets/kel_window.h"

class kel_one_check_btns;
class kel_utility;

// The pages and the board type the window asks of the utility windows' wiring: the upgrade page
// is built by a library that stands on this window's own, and the window tests put plain pages
// and a board type of their own in.
struct UtilityWindowLinks {
    static constexpr int kEntries = 12;
    // The page of each menu entry; an entry without one is absent. The Wi-Fi entry's page is the
    // Wi-Fi windows' (UtilityWifiPageLinks), never this table's.
    std::array<std::function<kel_utility*(kel_obj* column)>, kEntries> make_page;
    // Device type of the board (0: no Wi-Fi entry); empty: 0.
    std::function<unsigned()> device_type;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = UtilityWindowLinks;
        OSC_FILLS_NOT_SLOT(make_page, 2, "the Wi-Fi page is the Wi-Fi windows' (UtilityWifiPageLinks)");
        OSC_FILLS(make_page);
        OSC_FILLS(device_type);
    }
};
UtilityWindowLinks& utility_window_links();

// The Wi-Fi page, which the Wi-Fi windows build on the utility windows' address page and fill
// whole (wifi_utility_page_links()); empty: no Wi-Fi entry.
struct UtilityWifiPageLinks {
    std::function<kel_utility*(kel_obj* column)> make_page;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = UtilityWifiPageLinks;
        OSC_FILLS(make_page);
    }
};
UtilityWifiPageLinks& utility_wifi_page_links();

class kel_utility_set : public kel_window {
public:
    static constexpr int kEntries = UtilityWindowLinks::kEntries;
    static constexpr int kHeights[kEntries] = {400, 450, 450, 380, 240, 300, 400, 400, 400, 400, 480, 300};

    // Closes the open window and returns null, or builds one.
    static kel_utility_set* new_del_instance(kel_obj* parent);
    // Builds the open window again (a language change); nothing when it is closed.
    static void renew_instance(kel_obj* parent);
    static kel_utility_set* instance();

    // Whether entry e has its page in this instrument.
    static bool entry_present(int e);
    // The stored position for menu button i: present entries among 0..i, less one (0 at least).
    static int menu_position(const std::array<bool, kEntries>& present, int i);
    // The position shown at scroll offset y: pages whose middle lies above y.
    static int scroll_position(const std::vector<int>& heights, int y);

    explicit kel_utility_set(kel_obj* parent);
    ~kel_utility_set() override;
    void on_help() override;

    void scroll_to_option();
    void select_entry(int p);
    int selected_position() const { return selected_; }
    // Entry number of the p-th present page (-1 without).
    int entry_of(int p) const;

    std::array<bool, kEntries> present{};
    int present_count = 0;
    std::vector<int> heights;
    std::vector<kel_utility*> pages;
    kel_one_check_btns* menu = nullptr;
    kel_img* menu_bg = nullptr;
    kel_obj* column = nullptr;

private:
    void build_menu();
    void build_pages();
    void on_menu_changed(kas_event_t*);
    void on_scroll(kas_event_t*);
    void on_scroll_begin(kas_event_t*);
    void on_option_update(kas_event_t*);
    void on_deleted(kas_event_t*);
    bool scrolling_ = false;
    int selected_ = 0;
};

#include "widgets/kel_source.h"

#include <mutex>

#include "data/lvgl_interface/kel_custom_events.h"
#include "widgets/kel_drop_btn.h"
#include "widgets/logic_analyzer_links.h"
#include "toolkit/lvgl.h"

namespace {
constexpr int kFirstDigital = 4, kLastDigital = 19;
constexpr int kExtraFirst = 20, kExtraSecond = 21, kExtraThird = 22;
const char* const kMenuError[] = {"menu error", "menu error"};
} // namespace

logic_analyzer_links& get_logic_analyzer_links() {
    static logic_analyzer_links l;
    return l;
}

kel_source::kel_source(kel_obj* parent, const char* title, bool dig, bool extra, int layout, uint16_t width,
                       uint16_t items_per_column)
    : kel_drop_btn_title(parent, title, 0, nullptr, layout, width, items_per_column), digital(dig),
      with_extra(extra) {
    menu = load_page_menu("SOURCE");
    int n = 0;
    if (!menu->section->rows.empty() && menu->section->rows[0])
        for (char* item : menu->section->rows[0]->items)
            if (n < kMaxItems)
                item_texts[n++] = item;
    if (n == 0)
        set_items(kMenuError, 2);
    else
        set_items(item_texts, n);
    // The items arrive only now, after the title was built without them: a box that leaves the
    // columns to the title gets them balanced here, or the sixteen digital channels would open
    // as one column over the whole screen height.
    if (items_per_column == 0) {
        items_per_column = (uint16_t)balanced_items_per_column(n == 0 ? 2 : n);
        set_items_per_column(items_per_column);
    }
    set_item21_hidden(true);
    if (!with_extra)
        set_extra_hidden(true);
    if (digital) {
        rebind();
        add_event(get_event_update(), this, &kel_source::cb_update);
        refresh_digital();
    } else {
        set_digital_hidden(true);
    }
}

// Every release of a menu section happens under its lock.
kel_source::~kel_source() { release_page_menu(menu); }

void kel_source::rebind() {
    auto& l = get_logic_analyzer_links();
    if (digital && l.bind_la_active)
        l.bind_la_active(0, this);
}

void kel_source::cb_update(kas_event_t*) { refresh_digital(); }

void kel_source::refresh_digital() {
    auto& l = get_logic_analyzer_links();
    set_digital_hidden(!(l.get_la_active && l.get_la_active(0)));
}

void kel_source::set_digital_hidden(bool on) {
    for (int i = kFirstDigital; i <= kLastDigital; i++)
        set_list_hidden(i, on);
}

void kel_source::set_extra_hidden(bool on) {
    for (int i : {kExtraFirst, kExtraSecond, kExtraThird})
        set_list_hidden(i, on);
}

void kel_source::set_item21_hidden(bool on) { set_list_hidden(kExtraSecond, on); }
void kel_source::set_item22_hidden(bool on) { set_list_hidden(kExtraThird, on); }

void kel_source::hide_items_2_3() {
    set_list_hidden(2, true);
    set_list_hidden(3, true);
}

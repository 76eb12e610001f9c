#pragma once
// The signal-source picker: a captioned drop button with the items of the language package's
// "SOURCE" section; the digital channels D0..D15 (items 4..19) show only while the logic
// analyzer is on.
#include <cstdint>

#include "widgets/kel_drop_btn_title.h"
#include "widgets/kel_page.h"

class kel_source : public kel_drop_btn_title {
public:
    kel_source(kel_obj* parent, const char* title, bool digital, bool with_extra, int layout, uint16_t width,
               uint16_t items_per_column);
    ~kel_source() override;

    void refresh_digital();
    void set_digital_hidden(bool on);
    void set_extra_hidden(bool on);
    void set_item21_hidden(bool on);
    void set_item22_hidden(bool on);
    void hide_items_2_3();
    void rebind();

    static constexpr int kMaxItems = 50;
    const char* item_texts[kMaxItems] = {};
    bool digital = false;
    bool with_extra = false;
    page_menu* menu = nullptr;

private:
    void cb_update(kas_event_t* e);
};

#pragma once
// The file explorer's row of captioned operation buttons (preview, create, new name, copy,
// paste, delete, clear, multiple choice); it reports which one was clicked.
#include <cstdint>
#include <vector>

#include "widgets/kel_page.h"

class kel_btn_title;
class kel_img;

class kel_file_options : public kel_page {
public:
    static constexpr int kButtons = 8;

    explicit kel_file_options(kel_img* parent);

    uint32_t get_selected_id() const { return selected_id; }
    void set_button_disabled(uint8_t index, bool disabled);
    void load_texts();

    const char* option_texts[kButtons] = {};
    std::vector<kel_btn_title*> buttons;
    uint32_t selected_id = 0;

private:
    int read_captions();
    void cb_btn_clicked(kas_event_t* e);
    void on_update(kas_event_t* e);
};

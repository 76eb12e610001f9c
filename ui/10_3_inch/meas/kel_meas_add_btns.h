#pragma once
// One page of the measurement add window: a grid of item buttons (six per row) for the items
// first_item..last_item. A click adds the item with the page's sources to the displayed items,
// or removes it when it is displayed; displayed items carry a mark in their source's colour.
// With a digital source the items that cannot measure one are disabled.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "widgets/kel_one_check_btns.h"

class kel_deferred;
class kel_img;

class kel_meas_add_btns : public kel_one_check_btns {
public:
    static constexpr int kPerRow = 6;

    kel_meas_add_btns(kel_obj* parent, int count, int per_row, std::uint8_t tab_index);
    ~kel_meas_add_btns() override;

    void set_item_range(std::uint8_t first, std::uint8_t last);
    void set_sources(std::uint8_t a, std::uint8_t b);
    // Now (outside cell notifications), or on the UI timer's next pass: the displayed items are
    // read under the measurement control's lock, which ranks before the cells'.
    void refresh_marks();
    void request_marks();
    void refresh_enabled();
    void on_item_clicked();
    // The mark of a button (null when unmarked) and the colour it was given.
    kel_img* mark_of(int button) const;
    std::uint32_t mark_colour(int button) const;

    std::uint8_t tab_index = 0;
    std::uint8_t first_item = 0;
    std::uint8_t last_item = 0;
    std::uint8_t src1 = 0;
    std::uint8_t src2 = 0;
    bool src1_digital = false;
    bool src2_digital = false;

private:
    struct mark {
        int button;
        kel_img* background;
        kel_img* sign;
        std::uint32_t colour;
    };
    void add_mark(int button, std::uint8_t source);
    void clear_marks();
    void cb_value_changed(kas_event_t* e);
    void cb_update(kas_event_t* e);

    std::vector<mark> marks;
    std::unique_ptr<kel_deferred> marks_refresh;
};

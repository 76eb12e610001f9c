#pragma once
// A block of image buttons laid out in rows; a press becomes the selected index and is
// announced as LV_EVENT_VALUE_CHANGED on the matrix. Every matrix is on the web keyboard list
// while it lives, so that a browser can press a key by its caption.
#include <cstdint>
#include <vector>

#include "data/lvgl_interface/kel_btn.h"
#include "data/lvgl_interface/kel_widget.h"

class kel_matrix_btns : public kel_widget {
public:
    // Built from texts; an entry "\n" breaks the row.
    kel_matrix_btns(kel_obj* parent, const char** texts, uint8_t entries, int16_t gap_x, int16_t gap_y,
                    bool checkable);
    ~kel_matrix_btns() override;
    // A matrix whose object is gone leaves the web keyboard list at once.
    void on_delete(kas_event_t* e) override;

    // Caption of one button; false and a log line on a null text or a bad index.
    bool add_text(uint8_t index, const char* text);
    // Captions of buttons 0..n-1.
    bool add_text(const char** texts, uint8_t n);
    const char* get_btn_text(uint8_t index);
    uint8_t get_count() const { return count; }
    uint8_t get_rows() const { return rows; }
    uint8_t get_selected() const { return selected; }
    const char* get_selected_text();
    kel_btn* get_btn(uint8_t index);
    void set_btn_checked(uint8_t index, bool checked);
    int is_btn_checked(uint8_t index);
    void set_all_checked(bool checked);
    void set_btn_disabled(uint8_t index, bool disabled);
    void set_all_disabled(bool disabled);
    void set_btn_normal_images(uint8_t index, const kel_img_set& set);
    void set_btn_images(uint8_t index, const kel_img_set& checked_set, const kel_img_set& normal_set);
    void set_all_btn_images(const kel_img_set& checked_set, const kel_img_set& normal_set);
    void set_label_hidden(uint8_t index, bool hidden);
    void set_gap(int16_t gap_x, int16_t gap_y);
    // Button i below n gets base x factors[i] (truncated); n above the count is cut to it.
    void set_btn_widths(uint16_t base, const float* factors, uint8_t n);
    void set_all_widths(int16_t width);
    // Presses the first button showing text; false when none does.
    bool set_btn_clicked(const char* text);

protected:
    struct grid_shape {
        uint8_t count, rows;
    };
    kel_matrix_btns(kel_obj* parent, grid_shape shape, int16_t gap_x, int16_t gap_y, bool checkable);
    void relayout();

    bool layout_by_texts = true;
    uint8_t count = 0;
    uint8_t rows = 0;
    std::vector<char*> texts;
    std::vector<kel_btn*> btns;
    uint8_t selected = 0;
    int16_t gap_x = 0;
    int16_t gap_y = 0;
    bool checkable = false;

private:
    kel_btn* new_btn(const char* caption);
    void layout_rows();
    void layout_grid();
    void place(kel_btn* b, int16_t x, int16_t y);
    void fit_size();
    int16_t extent_w = 0, extent_h = 0;
    void press(uint8_t index, const char* site);
    void cb_btns_clicked(kas_event_t* e);
};

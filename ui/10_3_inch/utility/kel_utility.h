#pragma once
// The base of every page of the UTILITY window: a fixed-size panel with its background, a
// title strip carrying the page's name (highlighted while the page is the one shown), and
// captions and choices from the page's own Menu.txt section, group by group.
#include <memory>

#include "data/lvgl_interface/kel_img.h"

class kel_label;
class kel_language_win;
struct menu_text;

inline constexpr const char* kUtilityPics = "/run/media/mmcblk0p7/oscillograph/picture_suc/utility/";

// Edges of a control after layout, for placing the next one.
int16_t utility_bottom_of(kel_obj* o);
int16_t utility_right_of(kel_obj* o);

class kel_utility : public kel_img {
public:
    static constexpr int kItemSlots = 100;

    kel_utility(kel_obj* parent, const char* menu_name, int16_t height, int16_t width);
    ~kel_utility() override;

    void set_title_selected();
    void set_title_normal();
    // The title text of group i, "without menu" when the section has no such group.
    const char* entry_text(int i) const;
    // Copies the items of group i into item_texts; their count ("menu error" twice when the
    // group has none).
    int entry_choices(int i);
    const char* section_title() const;

    kel_img* title_img = nullptr;
    kel_label* title_label = nullptr;
    const char* menu_name = nullptr;
    const char* item_texts[kItemSlots] = {};

private:
    void build_title();
    std::unique_ptr<menu_text> texts_;
    std::unique_ptr<kel_language_win> loader_;
};

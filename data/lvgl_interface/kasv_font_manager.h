#pragma once
// The process-wide cache of FreeType fonts of the labels: one font per (file, size, style).
#include <cstdint>
#include <string>
#include <vector>

#include "toolkit/lvgl.h"

// The system's text font (an instrument path; mapped through sys_path when loaded).
inline constexpr const char* kSystemFontFile =
    "/run/media/mmcblk0p7/oscillograph/HarmonyOS_Sans_SC/HarmonyOS_Sans_SC_Regular.ttf";

struct kas_font {
    std::string name; // instrument path
    std::string host_path;
    lv_font_t* font = nullptr;
    uint16_t weight = 0;
    int16_t style = 0;
};

class kasv_font_manager {
public:
    static kasv_font_manager& instance();
    // The font for (file, size, style), made on first demand. A font the binding cannot make
    // stays entered with a null font (the label keeps the default font). Called with
    // "mtx_lvgl" held.
    lv_font_t* get_font(const char* file, uint16_t size, int16_t style);
    std::size_t font_count() const { return fonts.size(); }
    // Tests that restart the toolkit forget the fonts of the previous run.
    void reset_for_test();

private:
    kasv_font_manager() = default;
    std::vector<kas_font*> fonts;
};

// Sum of the glyph advances of text in the system font at size (0 without the font).
int get_text_pixel_width(const char* text, uint16_t font_size);

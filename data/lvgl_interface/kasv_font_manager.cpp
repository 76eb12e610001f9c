#include "data/lvgl_interface/kasv_font_manager.h"

#include <cstring>

#include "platform/sys_path.h"

kasv_font_manager& kasv_font_manager::instance() {
    static kasv_font_manager m;
    return m;
}

lv_font_t* kasv_font_manager::get_font(const char* file, uint16_t size, int16_t style) {
    const char* name = file ? file : kSystemFontFile;
    for (kas_font* f : fonts)
        if (f->name == name && f->weight == size && f->style == style)
            return f->font;
    auto* f = new kas_font;
    f->name = name;
    f->host_path = osc::sys_path(name);
    f->weight = size;
    f->style = style;
    lv_ft_info_t info;
    info.name = f->host_path.c_str();
    info.weight = size;
    info.style = (uint16_t)style;
    info.font = nullptr;
    if (lv_ft_font_init(&info))
        f->font = info.font;
    fonts.push_back(f);
    return f->font;
}

void kasv_font_manager::reset_for_test() {
    for (kas_font* f : fonts) {
        if (f->font)
            lv_ft_font_destroy(f->font);
        delete f;
    }
    fonts.clear();
}

int get_text_pixel_width(const char* text, uint16_t font_size) {
    if (!text)
        return 0;
    lv_font_t* f = kasv_font_manager::instance().get_font(kSystemFontFile, font_size, 0);
    if (!f)
        return 0;
    return lv_txt_get_width(text, (uint32_t)strlen(text), f, 0, LV_TEXT_FLAG_NONE);
}

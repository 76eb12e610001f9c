#include "ui/10_3_inch/toolbar/app_table.h"

#include <string>

const app_entry app_table[kAppCount] = {
    {"meas", 13},       {"cursor", 9},         {"DVM", 3},       {"counter", 12},   {"math", 6},
    {"REF", 7},         {"area_histo", 18},    {"serach", 19},   {"decode", 17},    {"navigation", 20},
    {"record", 21},     {"mark", 24},          {"FFT", 4},       {"power_analysis", 22},
    {"PassFail", 23},   {"storage", 11},       {"display", 15},  {"utility", 16},   {"help", 8},
    {"area_draw", 14},
};

kel_img_set app_img_on[kAppCount];
kel_img_set app_img_off[kAppCount];
kel_img_set app_img_toolbar[kAppCount];
kel_img_set area_draw_toolbar_on;
kel_img_set area_draw_app_on;

int app_text_id(int id) { return id >= 0 && id < kAppCount ? app_table[id].text_id : -1; }

void app_table_init() {
    for (int i = 0; i < kAppCount; ++i) {
        const std::string d = std::string(kToolbarPicDir) + app_table[i].folder + "/";
        app_img_on[i] = {d + "on.png", d + "on.png", d + "on.png"};
        app_img_off[i] = {d + "off.png", d + "off_hold.png", d + "off.png"};
        app_img_toolbar[i] = {d + "out_off.png", d + "out_off_hold.png", d + "out_off.png"};
    }
    const std::string a = std::string(kToolbarPicDir) + "area_draw/";
    area_draw_toolbar_on = {a + "out_on.png", a + "out_on_hold.png", a + "out_on_hold.png"};
    area_draw_app_on = {a + "app_on.png", a + "app_on_hold.png", a + "app_on_hold.png"};
}

#include "data/lvgl_interface/layout_report.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <unistd.h>

#include "toolkit/lv_layout_check.h"
#include "toolkit/lvgl.h"


namespace {

// Every shown label's visible text box, so that a check can find a control by its caption
// (a key of a keyboard window, a box next to its caption) instead of by a fixed place.
void list_labels(const lv_obj_t* obj, const lv_area_t& clip, std::string& out) {
    lv_area_t seen;
    if (lv_obj_has_flag(obj, LV_OBJ_FLAG_HIDDEN) || !_lv_area_intersect(&seen, &obj->coords, &clip))
        return;
    if (lv_obj_check_type(obj, &lv_label_class)) {
        const char* t = lv_label_get_text(obj);
        if (t && *t) {
            std::string text = t;
            for (char& c : text)
                if (c == '\t' || c == '\n' || c == '\r')
                    c = ' ';
            out += "label\t" + std::to_string(seen.x1) + "," + std::to_string(seen.y1) + "," +
                   std::to_string(seen.x2) + "," + std::to_string(seen.y2) + "\t" + text + "\n";
        }
    }
    for (uint32_t i = 0; i < lv_obj_get_child_cnt(obj); ++i)
        list_labels(lv_obj_get_child(obj, static_cast<int32_t>(i)), seen, out);
}

} // namespace

std::string layout_report_text() {
    const lv_area_t screen{0, 0, static_cast<lv_coord_t>(lv_disp_get_hor_res(nullptr) - 1),
                           static_cast<lv_coord_t>(lv_disp_get_ver_res(nullptr) - 1)};
    const lv_obj_t* roots[] = {lv_scr_act(), lv_layer_top(), lv_layer_sys()};
    std::string out;
    for (const lv_obj_t* root : roots) {
        if (!root)
            continue;
        for (uint32_t i = 0; i < lv_obj_get_child_cnt(root); ++i) {
            const lv_obj_t* w = lv_obj_get_child(root, static_cast<int32_t>(i));
            if (lv_obj_has_flag(w, LV_OBJ_FLAG_HIDDEN))
                continue;
            out += "window\t" + std::to_string(w->coords.x1) + "," + std::to_string(w->coords.y1) + "," +
                   std::to_string(w->coords.x2) + "," + std::to_string(w->coords.y2) + "\t" +
                   lv_layout_first_text(w) + "\n";
        }
    }
    for (const lv_obj_t* root : roots)
        for (const auto& f : lv_layout_check(root, screen))
            out += lv_layout_fault_line(f) + "\n";
    for (const lv_obj_t* root : roots)
        if (root)
            list_labels(root, screen, out);
    return out;
}

void layout_report_poll() {
    static const char* const path = std::getenv("OSC_LAYOUT_REPORT");
    if (!path || !*path)
        return;
    using clock = std::chrono::steady_clock;
    static clock::time_point next{};
    const clock::time_point now = clock::now();
    if (now < next)
        return;
    next = now + std::chrono::milliseconds(100);
    const std::string request = std::string(path) + ".request";
    if (access(request.c_str(), F_OK) != 0)
        return;
    lv_obj_update_layout(lv_scr_act());
    const std::string tmp = std::string(path) + ".tmp";
    {
        std::ofstream f(tmp, std::ios::trunc);
        f << layout_report_text();
        if (!f.flush()) {
            std::fprintf(stderr, "layout report: cannot write %s\n", tmp.c_str());
            std::remove(request.c_str());
            return;
        }
    }
    if (std::rename(tmp.c_str(), path) != 0)
        std::fprintf(stderr, "layout report: cannot write %s\n", path);
    std::remove(request.c_str());
}

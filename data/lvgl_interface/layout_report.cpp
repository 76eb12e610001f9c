#include "data/lvgl_interface/layout_report.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <fstream>
#include <typeinfo>
#include <unistd.h>

#include "data/lvgl_interface/kel_obj.h"
#include "data/sys_param/ViewUpdateManager.h"
#include "toolkit/lv_async.h"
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

// The class of the object layer's wrapper of obj (its toolkit class when it has none).
std::string class_of(const lv_obj_t* obj) {
    const auto* back = static_cast<const kel_obj_backref*>(lv_obj_get_user_data(const_cast<lv_obj_t*>(obj)));
    if (!back || !back->owner)
        return lv_obj_check_type(obj, &lv_label_class) ? "label" : lv_obj_check_type(obj, &lv_img_class) ? "img" : "obj";
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(*back->owner).name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : typeid(*back->owner).name();
    std::free(name);
    return out;
}

// Every shown object whose box holds (x, y), outermost first, one line each: "at", depth,
// class, box, clickable, background opacity, first text.
void list_at(const lv_obj_t* obj, int depth, lv_coord_t x, lv_coord_t y, std::string& out) {
    if (lv_obj_has_flag(obj, LV_OBJ_FLAG_HIDDEN))
        return;
    const lv_area_t& c = obj->coords;
    if (depth > 0 && (x < c.x1 || x > c.x2 || y < c.y1 || y > c.y2))
        return;
    if (depth > 0)
        out += "at\t" + std::to_string(depth) + "\t" + class_of(obj) + "\t" + std::to_string(c.x1) + "," +
               std::to_string(c.y1) + "," + std::to_string(c.x2) + "," + std::to_string(c.y2) + "\t" +
               (lv_obj_has_flag(obj, LV_OBJ_FLAG_CLICKABLE) ? "click" : "-") + "\t" +
               std::to_string(lv_obj_get_style_bg_opa(obj, LV_PART_MAIN)) + "\t" + lv_layout_first_text(obj) + "\n";
    for (uint32_t i = 0; i < lv_obj_get_child_cnt(obj); ++i)
        list_at(lv_obj_get_child(obj, static_cast<int32_t>(i)), depth + 1, x, y, out);
}

} // namespace

std::string layout_report_text() {
    const lv_area_t screen{0, 0, static_cast<lv_coord_t>(lv_disp_get_hor_res(nullptr) - 1),
                           static_cast<lv_coord_t>(lv_disp_get_ver_res(nullptr) - 1)};
    const lv_obj_t* roots[] = {lv_scr_act(), lv_layer_top(), lv_layer_sys()};
    // What is still on its way to the screen: windows sliding, steps and updates queued for the
    // next pass. A report with none of them shows the screen as it stays.
    std::string out = "busy\t" + std::to_string(tk_anim_count_finite() + tk_async_count_pending() +
                                                 kel_obj::queued_updates() + ViewUpdateManager::instance().queued()) +
                      "\t" + std::to_string(tk_indev_pointer_releases()) + "\n";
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
    // A request may name a point ("at <x> <y>"): the objects there follow the report.
    std::string ask;
    {
        std::ifstream r(request);
        std::getline(r, ask);
    }
    std::string extra;
    int ax = 0, ay = 0;
    if (std::sscanf(ask.c_str(), "at %d %d", &ax, &ay) == 2)
        for (const lv_obj_t* root : {lv_scr_act(), lv_layer_top(), lv_layer_sys()})
            if (root)
                list_at(root, 0, static_cast<lv_coord_t>(ax), static_cast<lv_coord_t>(ay), extra);
    const std::string tmp = std::string(path) + ".tmp";
    {
        std::ofstream f(tmp, std::ios::trunc);
        f << layout_report_text() << extra;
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

#include "data/lvgl_interface/layout_report.h"
#include "platform/atomic_file.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <fstream>
#include <typeinfo>
#include <unistd.h>
#include <vector>

#include "data/lvgl_interface/kel_obj.h"
#include "data/lvgl_interface/painted_text_log.h"
#include "data/sys_param/ViewUpdateManager.h"
#include "toolkit/lv_async.h"
#include "toolkit/lv_layout_check.h"
#include "toolkit/lvgl.h"


namespace {

// Every shown label's visible text box, so that a check can find a control by its caption
// (a key of a keyboard window, a box next to its caption) instead of by a fixed place.
// window: the index of the listed window the label lies in, added to windows_of.
struct ListedLabel {
    const lv_obj_t* obj;
    lv_area_t box;
};

void list_labels(const lv_obj_t* obj, const lv_area_t& clip, std::string& out, int window, std::string& windows_of,
                 std::vector<ListedLabel>& listed) {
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
            windows_of += (windows_of.empty() ? "" : ",") + std::to_string(window);
            listed.push_back({obj, seen});
        }
    }
    for (uint32_t i = 0; i < lv_obj_get_child_cnt(obj); ++i)
        list_labels(lv_obj_get_child(obj, static_cast<int32_t>(i)), seen, out, window, windows_of, listed);
}

// Whether obj puts something of its own on the screen over what was drawn before it: a
// background, or a picture (a marker, a disabled control's veil, an icon).
bool draws_face(const lv_obj_t* obj) {
    if (lv_obj_get_style_bg_opa(obj, LV_PART_MAIN) > LV_OPA_TRANSP)
        return true;
    if (!lv_obj_check_type(obj, &lv_img_class))
        return false;
    const auto* img = reinterpret_cast<const lv_img_t*>(obj);
    return img->src && img->src_type != LV_IMG_SRC_SYMBOL && lv_obj_get_style_img_opa(obj, LV_PART_MAIN) > LV_OPA_TRANSP;
}

// Every shown object in drawing order (a parent before its children, children in order), with
// whether it draws a face (draws_face).
void drawing_order(const lv_obj_t* obj, std::vector<std::pair<const lv_obj_t*, bool>>& out) {
    if (lv_obj_has_flag(obj, LV_OBJ_FLAG_HIDDEN))
        return;
    out.emplace_back(obj, draws_face(obj));
    for (uint32_t i = 0; i < lv_obj_get_child_cnt(obj); ++i)
        drawing_order(lv_obj_get_child(obj, static_cast<int32_t>(i)), out);
}

// The indices (in listing order) of the listed labels that an object drawn after them puts a
// face over: what the screen shows there is not the label's text on its own background.
std::string labels_drawn_over(const lv_obj_t* const* roots, int count, const std::vector<ListedLabel>& listed) {
    std::vector<std::pair<const lv_obj_t*, bool>> order;
    for (int r = 0; r < count; ++r)
        if (roots[r])
            drawing_order(roots[r], order);
    std::string out;
    std::size_t at = 0;  // the listed labels come in drawing order too
    for (std::size_t i = 0; i < listed.size(); ++i) {
        while (at < order.size() && order[at].first != listed[i].obj)
            ++at;
        if (at == order.size())
            break;
        for (std::size_t k = at + 1; k < order.size(); ++k) {
            lv_area_t both;
            if (order[k].second && _lv_area_intersect(&both, &order[k].first->coords, &listed[i].box)) {
                out += (out.empty() ? "" : ",") + std::to_string(i);
                break;
            }
        }
    }
    return out;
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

// Pages made to scroll along one axis (lists, long settings pages) hold rows beyond their box
// that the layout check takes as reached by scrolling. A check asks for them to be scrolled to
// their ends ("scroll end") to read those rows there, and back ("scroll back") before it goes on.
struct ScrolledPage {
    lv_obj_t* obj;
    lv_coord_t x, y;
};
std::vector<ScrolledPage> g_scrolled;

bool scrolls_one_way(const lv_obj_t* obj, bool* vertical) {
    if (!lv_obj_has_flag(obj, LV_OBJ_FLAG_SCROLLABLE) || lv_obj_check_type(obj, &lv_roller_class))
        return false;
    const lv_dir_t dir = lv_obj_get_scroll_dir(obj);
    const bool ver = dir & LV_DIR_VER, hor = dir & LV_DIR_HOR;
    *vertical = ver;
    return ver != hor;
}

// Scrolls every shown page under obj that holds more along its one axis to that end, the
// outer pages first (an inner page comes into view with its own rows).
void scroll_to_ends(lv_obj_t* obj) {
    if (lv_obj_has_flag(obj, LV_OBJ_FLAG_HIDDEN))
        return;
    bool vertical = false;
    if (obj->parent && scrolls_one_way(obj, &vertical)) {
        const lv_coord_t more = vertical ? lv_obj_get_scroll_bottom(obj) : lv_obj_get_scroll_right(obj);
        if (more > 0) {
            const lv_coord_t x = lv_obj_get_scroll_x(obj), y = lv_obj_get_scroll_y(obj);
            g_scrolled.push_back({obj, x, y});
            if (vertical)
                lv_obj_scroll_to_y(obj, static_cast<lv_coord_t>(y + more), LV_ANIM_OFF);
            else
                lv_obj_scroll_to_x(obj, static_cast<lv_coord_t>(x + more), LV_ANIM_OFF);
        }
    }
    for (uint32_t i = 0; i < lv_obj_get_child_cnt(obj); ++i)
        scroll_to_ends(lv_obj_get_child(obj, static_cast<int32_t>(i)));
}

bool in_tree(const lv_obj_t* root, const lv_obj_t* obj) {
    if (root == obj)
        return true;
    for (uint32_t i = 0; i < lv_obj_get_child_cnt(root); ++i)
        if (in_tree(lv_obj_get_child(root, static_cast<int32_t>(i)), obj))
            return true;
    return false;
}

// Puts the pages scrolled by scroll_to_ends back where they were, the inner ones first; a page
// deleted since is left out. Returns how many were put back.
int scroll_back(const lv_obj_t* const* roots, int count) {
    int n = 0;
    for (auto it = g_scrolled.rbegin(); it != g_scrolled.rend(); ++it) {
        bool alive = false;
        for (int r = 0; r < count && !alive; ++r)
            alive = roots[r] && in_tree(roots[r], it->obj);
        if (!alive)
            continue;
        lv_obj_scroll_to(it->obj, it->x, it->y, LV_ANIM_OFF);
        ++n;
    }
    g_scrolled.clear();
    return n;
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
    // The labels window by window, in the order the windows are listed; then which window each
    // lies in (a window listed later is drawn over the earlier ones).
    std::string windows_of;
    std::vector<ListedLabel> listed;
    int window = 0;
    for (const lv_obj_t* root : roots) {
        if (!root)
            continue;
        lv_area_t seen;
        const bool shows = !lv_obj_has_flag(root, LV_OBJ_FLAG_HIDDEN) && _lv_area_intersect(&seen, &root->coords, &screen);
        for (uint32_t i = 0; i < lv_obj_get_child_cnt(root); ++i) {
            const lv_obj_t* w = lv_obj_get_child(root, static_cast<int32_t>(i));
            if (lv_obj_has_flag(w, LV_OBJ_FLAG_HIDDEN))
                continue;
            if (shows)
                list_labels(w, seen, out, window, windows_of, listed);
            ++window;
        }
    }
    out += "label_windows\t" + windows_of + "\n";
    out += "label_drawn_over\t" + labels_drawn_over(roots, 3, listed) + "\n";
    // The texts the text painter drew into the waveform area's last frame.
    out += painted_texts_report();
    return out;
}

std::string layout_report_answer(const std::string& ask) {
    lv_obj_update_layout(lv_scr_act());
    std::string extra;
    int ax = 0, ay = 0;
    lv_obj_t* const roots[] = {lv_scr_act(), lv_layer_top(), lv_layer_sys()};
    // A request may name a point ("at <x> <y>"): the objects there follow the report.
    if (std::sscanf(ask.c_str(), "at %d %d", &ax, &ay) == 2) {
        for (const lv_obj_t* root : roots)
            if (root)
                list_at(root, 0, static_cast<lv_coord_t>(ax), static_cast<lv_coord_t>(ay), extra);
    } else if (ask == "scroll end") {
        scroll_back(roots, 3);
        for (lv_obj_t* root : roots)
            if (root)
                scroll_to_ends(root);
        lv_obj_update_layout(lv_scr_act());
        extra = "scrolled\t" + std::to_string(g_scrolled.size()) + "\n";
    } else if (ask == "scroll back") {
        extra = "scrolled\t" + std::to_string(scroll_back(roots, 3)) + "\n";
        lv_obj_update_layout(lv_scr_act());
    }
    return layout_report_text() + extra;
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
    std::string ask;
    {
        std::ifstream r(request);
        std::getline(r, ask);
    }
    const std::string text = layout_report_answer(ask);
    // Whole or not at all: the reader polls for the name. Often rewritten, never synchronised.
    if (write_file_atomic(path, text.data(), text.size(), false) != 0) {
        std::fprintf(stderr, "layout report: cannot write %s\n", path);
        std::remove(request.c_str());
        return;
    }
    std::remove(request.c_str());
}

#include "data/lvgl_interface/painted_text_log.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

struct painted_log {
    std::mutex mtx;  // a leaf: nothing else is taken while it is held
    std::vector<painted_text_record> building, shown;
};

painted_log& log() {
    static painted_log l;
    return l;
}

std::string box_text(int x1, int y1, int x2, int y2) {
    return std::to_string(x1) + "," + std::to_string(y1) + "," + std::to_string(x2) + "," + std::to_string(y2);
}

} // namespace

bool painted_text_log_on() {
    static const bool on = [] {
        const char* p = std::getenv("OSC_LAYOUT_REPORT");
        return p && *p;
    }();
    return on;
}

void painted_texts_frame_begin() {
    if (!painted_text_log_on())
        return;
    std::lock_guard<std::mutex> l(log().mtx);
    log().building.clear();
}

void painted_text_add(painted_text_record&& r) {
    if (!painted_text_log_on())
        return;
    std::lock_guard<std::mutex> l(log().mtx);
    // A painter that draws outside a composition (nothing begins a frame) keeps no more than
    // a frame's worth.
    if (log().building.size() < 512)
        log().building.push_back(std::move(r));
}

void painted_texts_frame_composed(const std::uint32_t* base, std::size_t pixels) {
    if (!painted_text_log_on())
        return;
    std::lock_guard<std::mutex> l(log().mtx);
    for (painted_text_record& r : log().building) {
        r.kept = 0;
        for (const auto& [p, v] : r.written)
            if (base && p >= base && p < base + pixels && *p == v)
                ++r.kept;
    }
    log().shown.swap(log().building);
    log().building.clear();
}

std::string painted_texts_report() {
    if (!painted_text_log_on())
        return {};
    std::lock_guard<std::mutex> l(log().mtx);
    std::string out;
    for (const painted_text_record& r : log().shown) {
        char colour[16];
        std::snprintf(colour, sizeof colour, "#%06x", unsigned(r.colour & 0xFFFFFFu));
        std::string text = r.text;
        for (char& c : text)
            if (c == '\t' || c == '\n' || c == '\r')
                c = ' ';
        out += "painted\t" + box_text(r.x1, r.y1, r.x2, r.y2) + "\t" + box_text(r.wx1, r.wy1, r.wx2, r.wy2) + "\t" +
               colour + "\t" + std::to_string(r.glyph) + "\t" + std::to_string(r.written.size()) + "\t" +
               std::to_string(r.kept) + "\t" + text + "\n";
    }
    return out;
}

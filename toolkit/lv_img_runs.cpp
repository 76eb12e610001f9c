// Run indexes of the pictures whose owners report their changes.
#include "toolkit/lv_img_runs.h"

#include <mutex>
#include <unordered_map>
#include <vector>

namespace {
enum class State : uint8_t {
    unseen, // changed (or new) since it was last drawn
    seen,   // drawn once unchanged: the next draw builds the index
    built,  // the index is current
    plain,  // indexing does not pay: drawn from its pixels until it changes
};

struct Entry {
    State state = State::unseen;
    // The pixels the state was reached for.
    const lv_color_t* px = nullptr;
    int32_t w = 0, h = 0, stride = 0;
    std::vector<uint32_t> row;
    std::vector<tk_img_run> runs;
};

struct Table {
    std::mutex lock;
    std::unordered_map<const void*, Entry> entries;
};

Table& table() {
    static Table* t = new Table; // lives for the process: pictures may be freed at exit
    return *t;
}

void forget_index(Entry& e) {
    e.state = State::unseen;
    e.row.clear();
    e.runs.clear();
}

// More runs than this share of the pixels and walking the pixels costs less than the runs.
constexpr int32_t kPixelsPerRun = 8;

// Builds e's index over view's pixels; State::plain when it does not pay.
void build(Entry& e, const tk_img_view_t& view) {
    const size_t limit = (size_t)view.w * view.h / kPixelsPerRun + (size_t)view.h;
    e.row.assign((size_t)view.h + 1, 0);
    e.runs.clear();
    for (int32_t y = 0; y < view.h; y++) {
        const lv_color_t* p = view.px + (size_t)y * view.stride;
        int32_t x = 0;
        while (x < view.w) {
            const uint8_t a = p[x].ch.alpha;
            if (a == 0) {
                x++;
                continue;
            }
            const bool opaque = a == 0xFF;
            int32_t end = x + 1;
            while (end < view.w && p[end].ch.alpha != 0 && (p[end].ch.alpha == 0xFF) == opaque)
                end++;
            e.runs.push_back({(uint16_t)x, (uint16_t)end, opaque});
            x = end;
        }
        if (e.runs.size() > limit) {
            forget_index(e);
            e.state = State::plain;
            return;
        }
        e.row[(size_t)y + 1] = (uint32_t)e.runs.size();
    }
    e.state = State::built;
}
} // namespace

void lv_img_runs_track(const lv_img_dsc_t* dsc) {
    if (!dsc)
        return;
    Table& t = table();
    std::lock_guard<std::mutex> l(t.lock);
    forget_index(t.entries[dsc]);
}

void lv_img_runs_changed(const lv_img_dsc_t* dsc) {
    if (!dsc)
        return;
    Table& t = table();
    std::lock_guard<std::mutex> l(t.lock);
    auto it = t.entries.find(dsc);
    if (it != t.entries.end())
        forget_index(it->second);
}

void lv_img_runs_untrack(const lv_img_dsc_t* dsc) {
    if (!dsc)
        return;
    Table& t = table();
    std::lock_guard<std::mutex> l(t.lock);
    t.entries.erase(dsc);
}

bool _tk_img_runs_get(const void* src, const tk_img_view_t& view, tk_img_runs* out) {
    if (!view.has_alpha || view.w > 0xFFFF)
        return false;
    Table& t = table();
    std::lock_guard<std::mutex> l(t.lock);
    if (t.entries.empty())
        return false;
    auto it = t.entries.find(src);
    if (it == t.entries.end())
        return false;
    Entry& e = it->second;
    if (e.px != view.px || e.w != view.w || e.h != view.h || e.stride != view.stride) {
        // The owner reports such changes too; the view is compared all the same.
        forget_index(e);
        e.px = view.px;
        e.w = view.w;
        e.h = view.h;
        e.stride = view.stride;
    }
    switch (e.state) {
    case State::unseen:
        e.state = State::seen;
        return false;
    case State::seen:
        build(e, view);
        break;
    case State::built:
    case State::plain:
        break;
    }
    if (e.state != State::built)
        return false;
    *out = {e.row.data(), e.runs.data()};
    return true;
}

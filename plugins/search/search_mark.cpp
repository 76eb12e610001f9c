#include "plugins/search/search_mark.h"

#include "plugins/decode/DecodeControl.h"
#include "base/console_log.h"
#include "base/global_mutexes.h"
#include "core/hardware/hw_interface.h"
#include "plugins/search/kel_search_control.h"
#include "platform/mono_clock.h"
#include "base/named_lock.h"
#include "usr_lib/draw/txt_painter.h"
#include "usr_lib/draw/wave_canvas.h"
#include "core/wave_display/wave_window/WaveDisplayHooks.h"
#include "core/wave_display/wave_window/WaveWindow.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace {

std::atomic<search_mark*> g_mark{nullptr};

constexpr int SEARCH_SELECT = 21;
constexpr int DECODER_STREAM = 12;
constexpr int LA_SOURCE = 16;
constexpr int LAST_ANALOG = 3;
constexpr int LAST_SOURCE = 19;
constexpr int FIRST_DIGITAL = 4;
constexpr int SCAN_LAYOUT = 2;
constexpr std::uint32_t NODE_SEGMENTS = 1000;
constexpr std::uint32_t WHOLE_RECORD_WIDTH = 4;
constexpr std::size_t RECORD_BYTES = sizeof(search_record);
constexpr std::size_t BLOCK_RECORDS = 128;
constexpr std::size_t LINK_UNIT = 16;
constexpr std::uint16_t FIFO_DONE = 0x8000;
constexpr std::uint16_t FIFO_WORDS = 0x7FFF;
constexpr double READ_POINTS_PER_SECOND = 312500000.0;
constexpr std::int64_t READ_SLACK_MS = 100;
constexpr double ENGINE_CLOCK = 625000000.0;
constexpr int IRQ_WAIT_MS = 500;
constexpr std::uint32_t MARK_CURRENT = 0xFF0000;
constexpr std::uint32_t MARK_OTHER = 0xFFFFFF;
constexpr double SCREEN_POINTS = 1000.0;
const std::uint8_t MARKER[3] = {0xAA, 0xA5, 0x5A};

std::uint32_t segments_of(std::int64_t span) {
    return static_cast<std::uint32_t>(std::max<std::int64_t>(1, (span + NODE_SEGMENTS - 1) / NODE_SEGMENTS));
}

} // namespace

search_mark::search_mark(kel_search_control* control, hw_interface* hw)
    : control_(control), hw_(hw), total_(std::make_shared<kas_search_list_t>()),
      display_list_(std::make_shared<kas_search_list_t>()) {}

search_mark* search_mark::get_instance() { return g_mark.load(); }

search_mark* search_mark::create() {
    if (!g_mark.load())
        g_mark.store(new search_mark());  // lives for the process
    return g_mark.load();
}

kel_search_control* search_mark::control() const { return control_ ? control_ : kel_search_control::instance(); }
hw_interface* search_mark::hw() const { return hw_ ? hw_ : get_hw_interface(); }

search_node search_mark::get_total_list() const {
    std::lock_guard<std::mutex> lk(roots_mtx_);
    return total_;
}

search_node search_mark::get_display_list() const {
    std::lock_guard<std::mutex> lk(roots_mtx_);
    return display_list_;
}

search_node search_mark::swap_display(search_node node) {
    std::lock_guard<std::mutex> lk(roots_mtx_);
    std::swap(display_list_, node);
    return node;
}

// ---------------------------------------------------------------------- checks

int search_mark::get_search_source(int bus) const {
    kel_search_control* c = control();
    DecodeControl* dc = c ? c->decode() : nullptr;
    if (!dc)
        return 0;
    const SearchLinks& l = c->links();
    const int n = dc->get_line_count(bus);
    for (int i = 0; i < n; ++i) {
        const int s = dc->get_decode_src(bus, i);
        if (s >= FIRST_DIGITAL && s <= LAST_SOURCE) {
            if (l.la_active && l.la_active())
                return s;
        } else if (s <= LAST_ANALOG && l.channel_on && l.channel_on(s)) {
            return s;
        }
    }
    return dc->get_decode_src(bus, 0);
}

int search_mark::check_search() const {
    kel_search_control* c = control();
    DecodeControl* dc = c ? c->decode() : nullptr;
    if (!dc || dc->get_bus_switch(SEARCH_BUS) != DECODE_ON)
        return -1;
    const SearchLinks& l = c->links();
    if (l.scan_running && l.scan_running())
        return -1;
    if (!c->check_sources())
        return -1;
    const int s = get_search_source(SEARCH_BUS);
    if (s > LAST_SOURCE)
        return -1;
    if (s >= FIRST_DIGITAL)
        return l.la_active && l.la_active() ? 1 : -1;
    return l.channel_on && l.channel_on(s) ? 1 : -1;
}

bool search_mark::update_ddr_info(int source, bool zoom) {
    kel_search_control* c = control();
    if (!c)
        return false;
    const SearchLinks& l = c->links();
    const int id = source > LAST_ANALOG ? LA_SOURCE : source;
    DATA_ZOOM_INFO record, display;
    if (!l.source_info || !l.source_info(id, &record))
        return false;
    (void)zoom;
    const bool mapped = l.display_mapping && l.display_mapping(id, record, &display);
    record_ = record;
    display_ = display;
    source_ = source;
    return mapped;
}

bool search_mark::get_display_window(int source, std::int64_t* first, std::int64_t* last) const {
    kel_search_control* c = control();
    if (!c || !c->links().window_info)
        return false;
    const SearchLinks& l = c->links();
    const bool stopped = l.acq_status && l.acq_status() == 0;
    DATA_ZOOM_INFO data, display;
    if (!l.window_info(source > LAST_ANALOG ? LA_SOURCE : source, stopped, &data, &display))
        return false;
    *first = display.FromLeft;
    *last = display.FromRight;
    return true;
}

double search_mark::event_time(std::int64_t index) const {
    kel_search_control* c = control();
    DATA_ZOOM_INFO info;
    if (!c || !c->links().source_info)
        return 0;
    const SearchLinks& l = c->links();
    const int ch = l.current_channel ? l.current_channel() : 0;
    if (!l.source_info(ch, &info))
        return 0;
    return static_cast<double>(index - info.Trigger) * info.SampleTime;
}

// ---------------------------------------------------------------------- reads

std::int64_t search_mark::read_depth() const {
    kel_search_control* c = control();
    return c && c->links().read_depth ? c->links().read_depth() : 0;
}

std::int64_t search_mark::read_offset(int source, std::int64_t start) const {
    kel_search_control* c = control();
    const SearchLinks& l = c->links();
    const bool roll = record_.bValid == SCAN_LAYOUT && l.roll_data && l.roll_data();
    const std::int64_t base = roll ? record_.Right : record_.Trigger;
    std::int64_t o = start - base;
    if (l.coarse_samples && l.coarse_samples(source)) {
        const double rate = l.front_end_rate ? l.front_end_rate() : 0;
        const auto k = static_cast<std::int64_t>(rate / ENGINE_CLOCK);
        o = k == 0 ? 0 : k == -1 ? -o : o / k;
    }
    return o;
}

void search_mark::parse_records(const std::uint8_t* bytes, std::size_t n, std::int64_t a, std::int64_t limit,
                                std::uint32_t base, std::vector<search_record>& out) {
    std::size_t i = 0;
    while (bytes && n >= RECORD_BYTES && i <= n - RECORD_BYTES) {
        search_record r;
        std::memcpy(&r, bytes + i, RECORD_BYTES);
        if (std::memcmp(r.marker, MARKER, 3) == 0 && r.end >= r.start && r.end <= limit && r.number != 0) {
            r.start = static_cast<std::int32_t>(r.start + a);
            r.end = static_cast<std::int32_t>(r.end + a);
            r.number += base;
            out.push_back(r);
            i += RECORD_BYTES;
        } else {
            ++i;
        }
    }
}

int search_mark::read_data(std::uint32_t base, std::vector<search_record>& out, std::int64_t a, std::int64_t b) {
    hw_interface* h = hw();
    kel_search_control* c = control();
    if (!h || !c)
        return 0;
    const SearchLinks& l = c->links();
    h->set_data_float_sel(0, DECODER_STREAM);
    h->set_ad_data_en(1);
    h->set_data_float_sel(DECODER_STREAM, DECODER_STREAM);
    const int mode = l.acq_mode ? l.acq_mode() : 0;
    const double span_ms = static_cast<double>(b - a) * 1000.0 / READ_POINTS_PER_SECOND;
    const std::int64_t deadline = osc::mono_ms() + static_cast<std::int64_t>(span_ms * 2 + READ_SLACK_MS);
    std::vector<std::uint8_t> raw;
    std::uint8_t block[BLOCK_RECORDS * RECORD_BYTES];
    for (;;) {
        h->set_data_float_sel(0, DECODER_STREAM);
        const std::uint16_t v = h->get_ddr_rfifo_remain();
        h->set_data_float_sel(DECODER_STREAM, DECODER_STREAM);
        if ((l.acq_mode ? l.acq_mode() : 0) != mode)
            break;
        // The register counts 16-bit words. The link moves whole 16-byte units, so a read
        // takes whole units while the engine still writes and the rest once it is done;
        // records that straddle two reads are joined by the parse of the whole stream.
        const std::size_t bytes = static_cast<std::size_t>(v & FIFO_WORDS) * 2;
        const bool done = (v & FIFO_DONE) != 0;
        if (done && bytes == 0)
            break;
        if (osc::mono_ms() > deadline) {
            DEBUG_PRINT("can not read %d\n", static_cast<int>(bytes));
            break;
        }
        std::size_t chunk = std::min(bytes, sizeof block);
        if (!done)
            chunk -= chunk % LINK_UNIT;
        if (chunk == 0)
            continue;
        if (h->read_fifo_data(block, static_cast<int>(chunk)) == -1)
            break;
        raw.insert(raw.end(), block, block + chunk);
    }
    parse_records(raw.data(), raw.size(), a, b, base, out);
    return 0;
}

void search_mark::build_children(kas_search_list_t& node) {
    const std::int64_t d = std::max<std::uint32_t>(node.interval, 1);
    const std::int64_t s = node.start;
    const auto n = static_cast<std::int32_t>(node.end - node.start);
    node.children.clear();
    node.children.reserve(NODE_SEGMENTS);
    std::size_t next = 0;
    for (std::int64_t f = 0; f < n; f += d) {
        auto child = std::make_shared<kas_search_list_t>();
        child->level = node.level + 1;
        child->interval = segments_of(d);
        child->start = s + f;
        child->end = s + f + d;
        const std::int64_t j = child->end;
        for (; next < node.events.size(); ++next) {
            const std::int64_t k = node.events[next].start;
            if (k > j)
                break;
            if (k == 0 || (s + f < k && k <= j))
                child->events.push_back(node.events[next]);
        }
        if (!child->events.empty())
            node.children.push_back(std::move(child));
    }
    for (std::size_t i = 0; i + 1 < node.children.size(); ++i) {
        kas_search_list_t& c = *node.children[i];
        const std::int64_t diff = static_cast<std::int64_t>(node.children[i + 1]->events.front().number) -
                                  static_cast<std::int64_t>(c.events.front().number);
        if (diff > 1) {
            c.more = 1;
            c.count = static_cast<std::int32_t>(diff);
        }
    }
    if (!node.children.empty()) {
        kas_search_list_t& last = *node.children.back();
        const std::uint32_t first = last.events.front().number, final = last.events.back().number;
        if (last.events.size() >= 2 && first != final) {
            last.more = 1;
            last.count = static_cast<std::int32_t>(final - first + 1);
        }
    }
}

void search_mark::load_search_data(kas_search_list_t& node, bool split) {
    hw_interface* h = hw();
    kel_search_control* c = control();
    if (!h || !c)
        return;
    const SearchLinks& l = c->links();
    const std::uint32_t base = node.events.empty() ? 0 : node.events.front().number - 1;
    node.children.clear();
    node.events.clear();
    if (l.acq_status && l.acq_status() == 0) {
        // Stopped: the engine runs over the stored record again.
        if (l.wait_irq)
            l.wait_irq(0);
        h->pulse_data_float_sel();
        if (l.wait_irq)
            l.wait_irq(IRQ_WAIT_MS);
        h->set_ad_data_en(1);
        h->set_ad_data_en(0);
    }
    h->set_force_arm_read_en(1);
    h->set_mso_ddr_offset(static_cast<std::uint64_t>(read_offset(source_, node.start)));
    h->set_search_read_start(0);
    h->set_search_read_length(static_cast<std::uint32_t>(node.end - node.start));
    h->set_search_read_interval(node.interval);
    read_data(base, node.events, record_.Left + node.start, node.end);
    if (split)
        build_children(node);
    h->set_force_arm_read_en(0);
    h->set_ad_data_en(0);
    h->set_data_float_sel(0, 0);
}

void search_mark::update_disp_search() {
    const int src = get_search_source(SEARCH_BUS);
    std::int64_t first = 0, last = 0;
    auto root = std::make_shared<kas_search_list_t>();
    if (get_display_window(src, &first, &last)) {
        root->interval = segments_of(last - first);
        root->start = first;
        root->end = last;
        load_search_data(*root, true);
    }
    swap_display(std::move(root));
}

void search_mark::program_engine() {
    hw_interface* h = hw();
    kel_search_control* c = control();
    if (!h || !c)
        return;
    const SearchLinks& l = c->links();
    h->set_decode_type(SEARCH_SELECT);
    if (l.write_thresholds)
        l.write_thresholds();
    if (l.write_condition)
        l.write_condition();
}

int search_mark::refresh() {
    kel_search_control* c = control();
    hw_interface* h = hw();
    if (!c || !h)
        return -1;
    const int src = get_search_source(SEARCH_BUS);
    if (check_search() != 1 || !update_ddr_info(src, false)) {
        {
            std::lock_guard<std::mutex> lk(roots_mtx_);
            total_ = std::make_shared<kas_search_list_t>();
            display_list_ = std::make_shared<kas_search_list_t>();
        }
        c->set_search_list(0, true);
        return -1;
    }
    program_engine();
    h->set_search_read_enable(1);
    const std::int64_t depth = read_depth();
    auto total = std::make_shared<kas_search_list_t>();
    total->start = 0;
    total->end = depth;
    total->interval = segments_of(depth);
    load_search_data(*total, true);
    {
        std::lock_guard<std::mutex> lk(roots_mtx_);
        total_ = std::move(total);
    }
    update_disp_search();
    c->set_search_list(1, true);
    return 0;
}

int search_mark::load_total_search_data(std::vector<search_record>& out) {
    // The export and remote threads program the engine's registers that the acquisition
    // thread's passes program too: the whole read runs under the acquisition lock.
    named_lock<timed_recursive_mutex> lock(mtxMainThread, "mtxMainThread", "load_total_search_data");
    hw_interface* h = hw();
    kel_search_control* c = control();
    if (!h || !c)
        return 0;
    const SearchLinks& l = c->links();
    h->set_acq_en(0);
    if (l.wait_irq)
        l.wait_irq(0);
    h->pulse_data_float_sel();
    if (l.wait_irq)
        l.wait_irq(IRQ_WAIT_MS);
    const int src = get_search_source(SEARCH_BUS);
    update_ddr_info(src, false);
    program_engine();
    h->set_force_arm_read_en(1);
    h->set_search_read_enable(1);
    h->set_mso_ddr_offset(static_cast<std::uint64_t>(read_offset(src, record_.Left)));
    h->set_search_read_start(0);
    h->set_search_read_length(static_cast<std::uint32_t>(read_depth()));
    h->set_search_read_interval(WHOLE_RECORD_WIDTH);
    read_data(0, out, record_.Left, record_.Right);
    h->set_force_arm_read_en(0);
    h->set_ad_data_en(0);
    h->set_data_float_sel(0, 0);
    return 0;
}

// ---------------------------------------------------------------------- marks

void search_mark::display_search_mark(wave_canvas* target, const canvas_window_info& area, bool zoom) {
    kel_search_control* c = control();
    if (!target || !c)
        return;
    const int src = get_search_source(SEARCH_BUS);
    if (check_search() != 1)
        return;
    std::int64_t first = 0, last = 0;
    if (!get_display_window(src, &first, &last))
        return;
    const SearchLinks& l = c->links();
    if (l.acq_status && l.acq_status() == 0) {
        // Stopped: the on-screen list follows the window (while running every pass rebuilds).
        if (first != cache_first_ || last != cache_last_) {
            update_ddr_info(src, false);
            program_engine();
            update_disp_search();
            cache_first_ = static_cast<std::int32_t>(first);
            cache_last_ = static_cast<std::int32_t>(last);
        }
        update_ddr_info(src, false);
    }
    const search_node list = get_display_list();
    const double left = zoom && l.zoom_left_s ? l.zoom_left_s() * 1e12 : 0;
    const double right = zoom && l.zoom_right_s ? l.zoom_right_s() * 1e12 : 0;
    for (const search_record& e : list->events) {
        double x = 0;
        if (zoom) {
            const double t = event_time(e.start);
            if (t < left)
                continue;
            if (t > right || right <= left)
                break;
            x = (t - left) / (right - left) * area.width;
        } else {
            double p = static_cast<double>(display_.src_to_dst_index(e.start, true));
            if (p > static_cast<double>(display_.Right))
                break;
            if (p <= static_cast<double>(display_.Left)) {
                // An event that starts before the window and reaches into it sits at its edge.
                if (display_.src_to_dst_index(e.end, true) < display_.Left)
                    continue;
                p = static_cast<double>(display_.Left);
            }
            x = area.width * p / SCREEN_POINTS;
        }
        draw_search_mark(target, area, static_cast<int>(x), e.start == current_event_ ? MARK_CURRENT : MARK_OTHER);
    }
}

std::vector<search_record> search_export_events(const std::vector<search_record>& events) {
    std::vector<search_record> rows(events);
    if (rows.size() >= 2 && rows.back().number == rows[rows.size() - 2].number)
        rows.pop_back();
    return rows;
}

WaveOverlay search_wave_overlay() {
    return {
        .draw = [](const WaveLayerTarget& t) {
            search_mark* m = search_mark::get_instance();
            if (!m || !t.window)
                return;
            const canvas_window_info area{static_cast<std::int16_t>(t.rect.x), static_cast<std::int16_t>(t.rect.y),
                                          static_cast<std::int16_t>(t.rect.width),
                                          static_cast<std::int16_t>(t.rect.height)};
            m->display_search_mark(t.window, area, t.layer == 1);
        },
    };
}

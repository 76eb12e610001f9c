#include "core/wave_display/wave_window/WaveWindow.h"

#include "core/wave_display/wave_window/wave_views.h"

#include "core/wave_display/wave_window/WaveDisplayHooks.h"
#include "core/wave_display/wave_window/WaveWindowList.h"
#include "data/sys_param/cell_factory.h"
#include "base/console_log.h"
#include "base/named_lock.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

namespace {

constexpr std::size_t kImageWords = 1'696'000;
std::atomic<std::uint32_t*> g_image{nullptr};

void ensure_image_buffer() {
    if (!g_image.load(std::memory_order_acquire))
        g_image.store(new std::uint32_t[kImageWords](), std::memory_order_release);
}

double scale_time_s() {
    const WaveAcquisitionLinks& a = wave_display_hooks().acquisition;
    return a.current_scale_time_s ? a.current_scale_time_s() : 0.0;
}

template <class T, class D, class L, class H>
std::unique_ptr<DataCellIO<T>> volatile_cell(const char* name, T* value, D def, L min, H max) {
    return std::unique_ptr<DataCellIO<T>>(
        newDataCellIO<T>(CELL_STORE_VOLATILE, name, value, def, min, max, nullptr, /*detached=*/true));
}

bool in_rect(const WaveRect& r, int x, int y) {
    return x >= r.x && y >= r.y && x < r.x + r.width && y < r.y + r.height;
}

} // namespace

std::mutex& window_list_mutex() {
    static std::mutex m;
    return m;
}

std::vector<WaveWindow*>& window_list() {
    static std::vector<WaveWindow*> list;
    return list;
}

std::uint32_t* get_image_buffer() {
    return g_image.load(std::memory_order_acquire);
}

WaveWindow::WaveWindow(std::int16_t x, std::int16_t y, std::int16_t width, std::int16_t height) {
    WINDOW_LIST_LOCK(lk, "WaveWindow");
    ensure_screen_buffer();
    ensure_image_buffer();

    const double t = scale_time_s();
    cell_x0_ = volatile_cell<std::int16_t>("cursor_x0", &cursor_x0_, 300, 0, 1000);
    cell_x1_ = volatile_cell<std::int16_t>("cursor_x1", &cursor_x1_, 700, 0, 1000);
    cell_x0_time_ = volatile_cell<double>("cursor_x0_time", &cursor_x0_time_, -2.0 * t, -1e6, 1e6);
    cell_x1_time_ = volatile_cell<double>("cursor_x1_time", &cursor_x1_time_, 2.0 * t, -1e6, 1e6);
    cell_y0_ = volatile_cell<std::int16_t>("cursor_y0", &cursor_y0_, 1048, 48, 4048);
    cell_y1_ = volatile_cell<std::int16_t>("cursor_y1", &cursor_y1_, 3048, 48, 4048);
    cell_mark_ = volatile_cell<std::int16_t>("manualmark_pos", &manualmark_pos_, 400, 0, 1000);
    cell_waterfall_ = volatile_cell<std::int16_t>("waterfall_pos", &waterfall_pos_, 212, 0, 600);

    width = std::min<std::int16_t>(width, kScreenWidth);
    x = x + width <= kScreenWidth ? x : std::int16_t(kScreenWidth - width);
    height = std::min<std::int16_t>(height, kScreenHeight);
    y = y + height <= kScreenHeight ? y : std::int16_t(kScreenHeight - height);
    x_ = x;
    y_ = y;
    width_ = width;
    height_ = height;
    private_.assign(std::size_t(std::max(0, int(width_))) * std::size_t(std::max(0, int(height_))), 0);
    for (int i = 0; i < 2; ++i)
        layers_.push_back(std::make_unique<WaveLayer>());
    update_layers(false);

    pix_ = ::get_pix_ptr(x_, y_);
    if (!pix_) {
        log_error("disp_pix failed\r\n");
        return;
    }
    window_list().push_back(this);
    listed_ = true;
}

WaveWindow::~WaveWindow() {
    {
        WINDOW_LIST_LOCK(lk, "~WaveWindow");
        auto& list = window_list();
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
        named_lock<std::mutex> ll(layers_mtx_, "win_layers_mtx", "~WaveWindow");
        layers_.clear();
    }
    // A window made later at this address must not inherit this one's SOA trace.
    forget_soa_history(this);
    // The next frame is drawn from scratch by the windows that remain.
    clear_screen_buffer();
}

void WaveWindow::set_window_info(std::uint64_t packed) {
    WaveRect r = WaveRect::unpack(packed);
    WINDOW_LIST_LOCK(lk, "set_window_info");
    r.height = std::max<std::int16_t>(1, std::min<std::int16_t>(r.height, kScreenHeight));
    r.width = std::max<std::int16_t>(1, std::min<std::int16_t>(r.width, kScreenWidth));
    r.x =
        std::max<std::int16_t>(0, r.x + r.width <= kScreenWidth ? r.x : std::int16_t(kScreenWidth - r.width));
    r.y = std::max<std::int16_t>(0, r.y + r.height <= kScreenHeight ? r.y
                                                                    : std::int16_t(kScreenHeight - r.height));
    if (r.width != width_ || r.height != height_)
        private_.assign(std::size_t(r.width) * std::size_t(r.height), 0);
    x_ = r.x;
    y_ = r.y;
    width_ = r.width;
    height_ = r.height;
    pix_ = ::get_pix_ptr(x_, y_);
    named_lock<std::mutex> wl(mtx_, "win_mtx", "set_window_info");
    classify();
}

void WaveWindow::get_window_info(WaveWindowInfo* out) const {
    if (!out) {
        log_error("info is null\r\n");
        return;
    }
    *out = {x_, y_, width_, height_, pix_};
}

WaveRect WaveWindow::rect() const {
    return {x_, y_, width_, height_};
}

bool WaveWindow::add_source(int id) {
    named_lock<std::mutex> wl(mtx_, "win_mtx", "add_source");
    if (id < 0 || id > kMaxSourceId)
        return false;
    if (std::find(sources_.begin(), sources_.end(), id) != sources_.end())
        return false;
    sources_.push_back(std::int16_t(id));
    return true;
}

bool WaveWindow::remove_source(int id) {
    named_lock<std::mutex> wl(mtx_, "win_mtx", "remove_source");
    if (id < 0 || id > kMaxSourceId)
        return false;
    auto it = std::find(sources_.begin(), sources_.end(), id);
    if (it == sources_.end())
        return false;
    sources_.erase(it);
    return true;
}

int WaveWindow::get_sources(std::int16_t* dest, int capacity) const {
    named_lock<std::mutex> wl(mtx_, "win_mtx", "get_sources");
    if (!dest || capacity < int(sources_.size()))
        return -1;
    std::copy(sources_.begin(), sources_.end(), dest);
    return int(sources_.size());
}

std::vector<std::int16_t> WaveWindow::sources() const {
    named_lock<std::mutex> wl(mtx_, "win_mtx", "sources");
    return sources_;
}

const WaveLayer* WaveWindow::get_layer(std::size_t index) const {
    return index < layers_.size() ? layers_[index].get() : nullptr;
}

WaveLayer WaveWindow::layer(std::size_t index) const {
    named_lock<std::mutex> ll(layers_mtx_, "win_layers_mtx", "layer");
    return index < layers_.size() ? *layers_[index] : WaveLayer{};
}

void WaveWindow::update_layers(bool analog) {
    const WaveAcquisitionLinks& a = wave_display_hooks().acquisition;
    const bool zoom = analog && a.zoom_on && a.zoom_on();
    auto set = [](int x, int y, int w, int hh) {
        WaveLayer l;
        l.active = true;
        l.x = std::int16_t(x);
        l.y = std::int16_t(y);
        l.width = std::int16_t(w);
        l.height = std::int16_t(hh);
        l.pix = ::get_pix_ptr(l.x, l.y);
        return l;
    };
    WaveLayer next[2];
    if (zoom) {
        const int main_h = int(std::floor(height_ * 0.5 - kZoomGap));
        const int zoom_top = int(std::floor(height_ * 0.5 + kZoomGap));
        next[0] = set(x_, y_, width_, main_h);
        next[1] = set(x_, y_ + zoom_top, width_, height_ - zoom_top);
    } else {
        next[0] = set(x_, y_, width_, height_);
    }
    named_lock<std::mutex> ll(layers_mtx_, "win_layers_mtx", "update_layers");
    while (layers_.size() < 2)
        layers_.push_back(std::make_unique<WaveLayer>());
    *layers_[0] = next[0];
    *layers_[1] = next[1];
    active_layers_ = zoom ? 2 : 1;
    for (std::size_t i = 2; i < layers_.size(); ++i)
        layers_[i]->active = false;
}

void WaveWindow::classify() {
    analog_ = xy_ = soa_ = trend_ = false;
    for (std::int16_t s : sources_) {
        if (s == 17)
            xy_ = true;
        else if (s == 20)
            soa_ = true;
        else if (s == 21)
            trend_ = true;
        else if (s >= 0 && s <= 3)
            analog_ = true;
        else
            continue;
        break;
    }
    update_layers(analog_);
}

// Cursor and mark cells.
std::int16_t WaveWindow::get_cursor_x0() const {
    return cell_x0_->get();
}
std::int16_t WaveWindow::get_cursor_x1() const {
    return cell_x1_->get();
}
std::int16_t WaveWindow::get_cursor_y0() const {
    return cell_y0_->get();
}
std::int16_t WaveWindow::get_cursor_y1() const {
    return cell_y1_->get();
}
double WaveWindow::get_cursor_x0_time() const {
    return cell_x0_time_->get();
}
double WaveWindow::get_cursor_x1_time() const {
    return cell_x1_time_->get();
}
std::int16_t WaveWindow::get_manualmark_pos() const {
    return cell_mark_->get();
}
std::int16_t WaveWindow::get_waterfall_pos() const {
    return cell_waterfall_->get();
}
bool WaveWindow::set_cursor_x0(std::int16_t v, bool notify) {
    return cell_x0_->set(v, notify);
}
bool WaveWindow::set_cursor_x1(std::int16_t v, bool notify) {
    return cell_x1_->set(v, notify);
}
bool WaveWindow::set_cursor_y0(std::int16_t v, bool notify) {
    return cell_y0_->set(v, notify);
}
bool WaveWindow::set_cursor_y1(std::int16_t v, bool notify) {
    return cell_y1_->set(v, notify);
}
bool WaveWindow::set_cursor_x0_time(double v, bool notify) {
    return cell_x0_time_->set(v, notify);
}
bool WaveWindow::set_cursor_x1_time(double v, bool notify) {
    return cell_x1_time_->set(v, notify);
}
bool WaveWindow::set_manualmark_pos(std::int16_t v, bool notify) {
    return cell_mark_->set(v, notify);
}
bool WaveWindow::set_waterfall_pos(std::int16_t v, bool notify) {
    return cell_waterfall_->set(v, notify);
}

DataCellBase* WaveWindow::cursor_cell(int which) const {
    switch (which) {
    case 0:
        return cell_x0_.get();
    case 1:
        return cell_x1_.get();
    case 2:
        return cell_y0_.get();
    case 3:
        return cell_y1_.get();
    case 4:
        return cell_x0_time_.get();
    case 5:
        return cell_x1_time_.get();
    default:
        return nullptr;
    }
}

int WaveWindow::bind_cursor(int which, kel_obj* obj) {
    DataCellBase* c = cursor_cell(which);
    return c ? c->bind(obj) : -1;
}

int WaveWindow::unbind_cursor(int which, kel_obj* obj) {
    DataCellBase* c = cursor_cell(which);
    return c ? c->unbind(obj) : -1;
}

// Drawing limited to the window.
bool WaveWindow::draw_line(int x0, int y0, int x1, int y1, std::uint32_t colour, bool dashed) {
    return draw_line_clipped(rect(), x0, y0, x1, y1, colour, dashed);
}

bool WaveWindow::draw_circle(int cx, int cy, std::uint32_t colour, std::int16_t radius) {
    if (radius < 0)
        return true;
    const WaveRect r = rect();
    int x = 0, y = radius, d = 3 - 2 * radius;
    while (x <= y) {
        const int pts[8][2] = {{cx + x, cy + y}, {cx - x, cy + y}, {cx + x, cy - y}, {cx - x, cy - y},
                               {cx + y, cy + x}, {cx - y, cy + x}, {cx + y, cy - x}, {cx - y, cy - x}};
        for (const auto& p : pts) {
            if (!in_rect(r, p[0], p[1]))
                return false;
            std::uint32_t* px = ::get_pix_ptr(std::int16_t(p[0]), std::int16_t(p[1]));
            if (!px)
                return false;
            *px = colour;
        }
        if (d < 0) {
            d += 4 * x + 6;
        } else {
            d += 4 * (x - y) + 10;
            --y;
        }
        ++x;
    }
    return true;
}

void WaveWindow::draw_square(int cx, int cy, std::uint32_t colour, int size) {
    const int s = size / 2;
    const WaveRect r = rect();
    draw_line_clipped(r, cx - s, cy - s, cx + s, cy - s, colour);
    draw_line_clipped(r, cx + s, cy - s, cx + s, cy + s, colour);
    draw_line_clipped(r, cx + s, cy + s, cx - s, cy + s, colour);
    draw_line_clipped(r, cx - s, cy + s, cx - s, cy - s, colour);
}

bool WaveWindow::fill_rect(int x0, int y0, int x1, int y1, std::uint32_t colour) {
    const int left = x_, right = x_ + width_ - 1, top = y_, bottom = y_ + height_ - 1;
    x0 = std::clamp(x0, left, std::max(left, right));
    x1 = std::clamp(x1, left, std::max(left, right));
    y0 = std::clamp(y0, top, std::max(top, bottom));
    y1 = std::clamp(y1, top, std::max(top, bottom));
    if (x0 > x1)
        std::swap(x0, x1);
    if (y0 > y1)
        std::swap(y0, y1);
    for (int y = y0; y <= y1; ++y) {
        std::uint32_t* p = ::get_pix_ptr(std::int16_t(x0), std::int16_t(y));
        if (!p || !::get_pix_ptr(std::int16_t(x1), std::int16_t(y)))
            return false;
        std::fill(p, p + (x1 - x0 + 1), colour);
    }
    return true;
}

// The canvas of the text painter.
std::uint32_t* WaveWindow::get_pix_ptr(int x, int y) {
    return ::get_pix_ptr(std::int16_t(x), std::int16_t(y));
}

void WaveWindow::get_window_info(canvas_window_info* out) {
    if (!out) {
        log_error("info is null\r\n");
        return;
    }
    *out = {x_, y_, width_, height_};
}

int WaveWindow::draw_hline(int x_from, int x_to, int y, std::uint32_t colour, float step) {
    return ::draw_hline(x_from, x_to, y, colour, step) ? 1 : 0;
}

int WaveWindow::draw_vline(int y_from, int y_to, int x, std::uint32_t colour, float step) {
    return ::draw_vline(y_from, y_to, x, colour, step) ? 1 : 0;
}

// The window list.
namespace {
WaveWindow* first_window_showing(int id) {
    for (WaveWindow* w : window_list()) {
        if (!w)
            continue;
        // The window being drawn holds its own lock already.
        const std::vector<std::int16_t> s = w == window_drawn_here() ? w->drawn_sources() : w->sources();
        if (s.empty() || s.size() > 22)
            continue;
        for (std::int16_t v : s)
            if (std::uint8_t(v) == std::uint8_t(id))
                return w;
    }
    return nullptr;
}

} // namespace

WaveWindow*& window_drawn_here() {
    thread_local WaveWindow* drawn = nullptr;
    return drawn;
}

WaveWindow* find_window_by_source(int id) {
    // The composition's own steps (XY markers, cursor points) ask through the cursor side while
    // the composition holds the list lock, which is not recursive: they search the list as is.
    if (window_drawn_here())
        return first_window_showing(id);
    WINDOW_LIST_LOCK(lk, "find_window_by_source");
    return first_window_showing(id);
}

void clear_screen_buffer() {
    WINDOW_LIST_LOCK(lk, "clear_screen_buffer");
    if (std::uint32_t* b = get_screen_buffer())
        std::memset(b, 0, sizeof(std::uint32_t) * kScreenPixels);
}

std::size_t wave_window_count() {
    WINDOW_LIST_LOCK(lk, "wave_window_count");
    return window_list().size();
}

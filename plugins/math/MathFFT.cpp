#include "plugins/math/MathFFT.h"

#include "plugins/math/FftEngineLinks.h"
#include "plugins/math/MathFFTWorkerBins.h"
#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"
#include "platform/mono_clock.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <new>

#include <sys/mman.h>
#include <unistd.h>

namespace {
constexpr std::int64_t kReleaseHoldS = 4;

// The window and sample buffers (16 and 20 MB) have pages of their own, given back to the system
// the moment the engine lets them go. From the heap they came, after the allocator had raised its
// bound for blocks mapped apart (it does after each large free), out of an arena whose freed
// middle stays resident: each FFT switched off and on again kept some MB more.
MathFFT::PagedFloats map_floats(std::size_t count) {
    const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    const std::size_t bytes = (count * sizeof(float) + page - 1) / page * page;
    void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED)
        return MathFFT::PagedFloats(nullptr, MathFFT::PageFree{0});
    return MathFFT::PagedFloats(static_cast<float*>(p), MathFFT::PageFree{bytes});
}
} // namespace

std::mutex& fft_lock() {
    static std::mutex m;
    return m;
}

void MathFFT::PageFree::operator()(void* p) const {
    if (p)
        munmap(p, bytes);
}

MathFFT::MathFFT(int channel_id) : channel_id_(channel_id) {
    for (int k = 0; k < kPointsTableSize; ++k)
        points_table_[k] = 8192u << k;
    set_points(0, 0);

    freq_mode_ = 1;
    info_.start = 0;
    info_.end = 5e8;
    info_.centre = 2.5e8;
    info_.span = 5e8;
    info_.hz_per_point = 100;
    info_.hz_per_div = 10000;
    sample_rate_ = 2.5e9;
    update_labels();

    detector_ = 0;
    maxhold_ = minhold_ = average_ = 0;
    n_avg_ = 2;
    frame_count_ = 1;
    new_record_ = 0;
    ClearFFTResult();

    for (int k = 0; k < kMarkRecords; ++k)
        marks_[k] = {static_cast<std::int16_t>(k), -1, 0.0f, 0.0f};

    on_ = 0;
    divisor_ = 1;
    write_line_ = -10;
    slice_ = 100;
    depth_ = kWaterfallRows;

    manual_peak_cell_ = newDataCellIO<unsigned char>(CELL_STORE_EEPROM, "[MATH]pManualPeak", &manual_peak_, 0, 0,
                                                     1, clamp_to_limits<unsigned char>);
    interp_work_.reset(new (std::nothrow) float[kInterpCapacity]);

    sem_init(&wake_, 0, 0);
    worker_ = std::thread([this] { worker_loop(); });
}

MathFFT::~MathFFT() {
    stop_.store(true);
    sem_post(&wake_);
    if (worker_.joinable())
        worker_.join();
    sem_destroy(&wake_);
    delete manual_peak_cell_;
}

bool MathFFT::running() const { return fft_engine_links().acquisition_running(); }

void MathFFT::set_onoff(int v) {
    std::lock_guard<std::mutex> g(fft_lock());
    // Switching off starts the wait before the buffers may go.
    if (on_ && !v)
        release_stamp_s_ = osc::mono_ms() / 1000;
    on_ = static_cast<std::int16_t>(v);
}

void MathFFT::set_window_kind(int k) {
    window_kind_ = static_cast<std::int16_t>(k);
    window_dirty_.store(1);
}

bool MathFFT::set_display_mode(int m) {
    if (m == 1 && points_index_ > kWaterfallMaxIndex) {
        display_mode_ = 0;
        return false;
    }
    display_mode_ = static_cast<std::int16_t>(m);
    return true;
}

void MathFFT::set_detector(int d) {
    detector_ = static_cast<std::int16_t>(std::clamp(d, 0, 3));
    ClearFFTResult();
}

void MathFFT::set_average(int k) {
    average_ = static_cast<std::int16_t>(std::clamp(k, 0, 4));
    ClearFFTResult();
}

void MathFFT::set_average_count(int n) {
    n_avg_ = static_cast<std::int16_t>(n);
    ClearFFTResult();
}

void MathFFT::set_maxhold(int k) {
    maxhold_ = static_cast<std::int16_t>(std::clamp(k, 0, 4));
    ClearFFTResult();
}

void MathFFT::set_minhold(int k) {
    minhold_ = static_cast<std::int16_t>(std::clamp(k, 0, 4));
    ClearFFTResult();
}

void MathFFT::set_points(int window_kind, int index) {
    index = std::clamp(index, 0, kPointsTableSize - 1);
    points_index_ = static_cast<std::int16_t>(index);
    n_ = static_cast<std::int32_t>(points_table_[index]);
    // The sample buffer holds the 212 waterfall slots only at the two shortest lengths.
    if (index > kWaterfallMaxIndex)
        display_mode_ = 0;
    ClearFFTResult();
    if (window_)
        build_window(window_kind, index);
}

void MathFFT::set_sample_rate(double fs) {
    if (fs > 0) {
        // Under the window's lock: a render sets the rate of its record for a while.
        std::lock_guard<std::recursive_mutex> g(info_mtx_);
        sample_rate_ = fs;
    }
}

void MathFFT::set_divisor(int d) {
    if (d > 0) {
        std::lock_guard<std::recursive_mutex> g(info_mtx_);
        divisor_ = d;
    }
    update_labels();
}

int MathFFT::get_trace_mask() const {
    return 1 | (average_ ? 2 : 0) | (maxhold_ ? 4 : 0) | (minhold_ ? 8 : 0);
}

bool MathFFT::has_buffers() const {
    std::lock_guard<std::mutex> g(fft_lock());
    return window_ && samples_ && pixels_;
}

void MathFFT::update_buffers() {
    if (on_) {
        // Buffers are taken when records come: a stopped acquisition has none to put in them.
        if (!running())
            return;
        std::lock_guard<std::mutex> g(fft_lock());
        if (!window_) {
            window_ = map_floats(kWindowFloats);
            if (window_ && window_kind_ >= 0 && window_kind_ <= 3 && n_ >= 8192 && n_ <= 4194304)
                window_dirty_.store(1);
        }
        if (!samples_)
            samples_ = map_floats(kSampleFloats);
        if (!pixels_)
            pixels_.reset(new (std::nothrow) std::uint8_t[kWaterfallRows * kPoints]());
        return;
    }
    const std::int64_t now = osc::mono_ms() / 1000;
    if (now - release_stamp_s_ <= kReleaseHoldS)
        return;
    release_stamp_s_ = now;
    std::lock_guard<std::mutex> g(fft_lock());
    if (handoff_.in_transform.load() == 0 && handoff_.window_busy.load() == 0) {
        window_.reset();
        samples_.reset();
        pixels_.reset();
    }
}

bool MathFFT::build_window(int kind, int index) {
    std::lock_guard<std::mutex> g(fft_lock());
    float* w = window_.get();
    if (!w)
        return false;
    handoff_.window_busy.store(1);
    const int n = static_cast<int>(points_table_[std::clamp(index, 0, kPointsTableSize - 1)]);
    const float d = static_cast<float>(n - 1);
    constexpr float kTwoPi = 6.2831855f;
    constexpr float kFourPi = 12.566371f;
    for (int i = 0; i < n; ++i) {
        const float fi = static_cast<float>(i);
        switch (kind) {
        case 1: w[i] = 0.54f - 0.46f * std::cos(kTwoPi * fi / d); break;
        case 2: w[i] = 0.7f; break;
        case 3: w[i] = 0.42f - 0.5f * std::cos(kTwoPi * fi / d) + 0.08f * std::cos(kFourPi * fi / d); break;
        default: w[i] = (1.0f - std::cos(kTwoPi * fi / d)) * 0.5f; break;
        }
    }
    handoff_.window_busy.store(0);
    return true;
}

void MathFFT::mark_new_record() {
    new_record_ = 1;
    pending_rate_ = sample_rate_;
    pending_divisor_ = divisor_;
    pending_generation_ = generation_.load();
    handoff_.idle.store(0);
}

void MathFFT::reset_handoff() {
    drop_spectrum();
    std::lock_guard<std::mutex> g(fft_lock());
    // The worker owns the sample buffer until it has finished: a record written now would be
    // overwritten by the magnitudes of the record before (and read while they are written).
    // The slot is given back by the worker; the result of the length given up is of an older
    // spectrum (drop_spectrum above), which the render refuses.
    if (handoff_.in_transform.load() != 0)
        return;
    handoff_.result_ready.store(0);
    handoff_.idle.store(1);
}

void MathFFT::drop_spectrum() {
    generation_.fetch_add(1);
    // Under the window's lock, which a render holds through its mark search: the UI's status
    // refresh drops a spectrum on its own thread.
    std::lock_guard<std::recursive_mutex> g(info_mtx_);
    std::memset(marks_, 0, sizeof marks_);
    peaks_found_ = 0;
}

void MathFFT::hand_over(float* x) {
    if (window_dirty_.exchange(0))
        build_window(window_kind_, points_index_);
    const float* w = window_.get();
    if (!w) {
        // Nothing to window the record with: it is dropped and the slot takes the next one.
        handoff_.idle.store(1);
        return;
    }
    const int n = n_;
    const float z = static_cast<float>(2048 + fft_engine_links().position(source_));
    const float k = 2.7f / static_cast<float>(n);
    for (int i = 0; i < n; ++i)
        x[i] = (x[i] - z) * w[i] * k;
    handoff_.samples = x;
    handoff_.length = n;
    record_rate_ = pending_rate_;
    record_divisor_ = pending_divisor_;
    handed_generation_ = pending_generation_;
    {
        std::lock_guard<std::mutex> g(fft_lock());
        handoff_.in_transform.store(1);
        // The slot is the worker's until it has finished, even when a length change freed it
        // after the record was written: no record may go into the buffer meanwhile.
        handoff_.idle.store(0);
    }
    handoff_.result_ready.store(0);
    sem_post(&wake_);
}

bool MathFFT::wait_transform(int timeout_ms) {
    std::unique_lock<std::mutex> lk(done_mtx_);
    return done_cv_.wait_for(lk, std::chrono::milliseconds(timeout_ms),
                             [this] { return handoff_.in_transform.load() == 0; });
}

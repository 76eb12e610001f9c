#include "plugins/storage/wave_export.h"

#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireModel.h"
#include "core/acquire/AcquireSystem.h"
#include "runtime_utils/LoadingBar.h"
#include "core/horizontal/XControl.h"
#include "core/vertical/YControl.h"
#include "base/global_mutexes.h"
#include "core/hardware/hw_interface.h"
#include "core/hardware/HW_TaskManager.h"
#include "core/hardware/DeferredActions.h"
#include "core/mso/acq_memory_loan.h"
#include "plugins/storage/kel_file_system.h"
#include "plugins/storage/kel_storage_control.h"
#include "platform/atomic_file.h"
#include "platform/mono_clock.h"
#include "base/named_lock.h"
#include "plugins/storage/storage.h"
#include "plugins/storage/wave_source.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <unistd.h>

namespace {

constexpr char kBom[] = "\xEF\xBB\xBF";
constexpr std::size_t kOutFlush = 1048575;

AcquireControl* acq_ctl() {
    AcquireSystem* s = get_acquire_system();
    return s ? s->acquire_control() : nullptr;
}

std::int64_t acquire_depth_for(int xscale) {
    if (auto& f = wave_export_io().depth)
        return f(xscale);
    AcquireSystem* s = get_acquire_system();
    return s ? s->get_acquire_depth(xscale) : 0;
}

int ch1_xscale() {
    AcquireControl* c = acq_ctl();
    return c && c->get_model(0) ? c->get_model(0)->record(false).data_xscale_index : 0;
}

void stop_acq() {
    if (auto& f = wave_export_io().stop_acquisition)
        return f();
    hw_interface* h = get_hw_interface();
    if (!h)
        return;
    h->set_acq_en(0);
    h->pulse_data_float_sel();
    h->set_acq_en(0);
    std::printf("set_run_acq:############## %s\r\n", "stop");
    h->set_force_arm_read_en(1);
}

void restart_acq() {
    if (auto& f = wave_export_io().restart_acquisition)
        return f();
    hw_interface* h = get_hw_interface();
    AcquireControl* c = acq_ctl();
    if (!h)
        return;
    if (c && c->get_acq_status() != 0) {
        h->set_acq_en(1);
        h->set_system_reset(1);
        h->set_system_reset(0);
    }
    h->set_force_arm_read_en(0);
    hw_push_command(kHwCmdAll);
}

// Volts per division recorded with the channel's data (probe applied).
double data_volts_per_div(int ch) {
    AcquireControl* c = acq_ctl();
    return c ? c->get_data_volt_per_div_probe(ch) / 1000.0 : 0.0;
}

int data_position(int ch) {
    AcquireControl* c = acq_ctl();
    return c && c->get_model(ch) ? c->get_model(ch)->data.position : 0;
}

bool channel_on(int ch) {
    if (ch < 0 || ch > 15)
        return false;
    YControl* y = get_y_controller();
    YModel* m = y ? y->get_model(ch) : nullptr;
    return m && m->get_active();
}

// Every analog channel of the list that is on holds a record described by its data settings.
// A run request (or a settings change that restarts the acquisition) clears the records: the
// data settings then already follow the new time base while the memory still holds the
// previous acquisition, or nothing. The digital channels (16) keep no validity of their own:
// their record comes with the same acquisition as the analog channels that are on.
bool records_valid(const std::vector<std::uint16_t>& channels) {
    AcquireControl* c = acq_ctl();
    if (!c)
        return true;
    for (std::uint16_t id : channels) {
        if (id == 16) {
            if (!records_valid({0, 1, 2, 3}))
                return false;
        } else if (id <= 3 && channel_on(id) && !c->is_data_valid(id)) {
            return false;
        }
    }
    return true;
}

// How long a running acquisition may take to deliver the records a save waits for.
constexpr std::int64_t kRecordWaitMs = 20000;

using MainLock = named_lock<timed_recursive_mutex>;
// Each try for the main lock; the keep-going flag is looked at between two tries.
constexpr long kTakeTryMs = 20;
// Longest a writer stands still between two chunks for the threads waiting for the main lock.
constexpr long kLetInMs = 50;

bool going(const std::atomic<bool>* keep_going) { return !keep_going || keep_going->load(); }

// Takes "mtxMainThread" with the guard (again) unless the job is cancelled first; true when
// the guard holds it. A cancel comes from a tap whose input thread holds the lock while it
// waits for the job to end: a job waiting for the lock then would end only after that wait
// has given up, and its job would stay registered.
bool take_main(MainLock& lk, const std::atomic<bool>* keep_going) {
    for (;;) {
        if (!going(keep_going))
            return false;
        if (lk.lock_for(kTakeTryMs))
            return true;
    }
}

// Between two chunks: while threads wait for "mtxMainThread" (the input threads with a tap on
// the progress box's Cancel, remote commands), lets them have it and takes it back. False when
// the job was cancelled meanwhile: the guard then holds nothing.
bool let_others_in(MainLock& lk, const std::atomic<bool>* keep_going) {
    if (mtxMainThread.waiting() == 0)
        return true;
    lk.unlock();
    mtxMainThread.let_waiters_in(kLetInMs);
    return take_main(lk, keep_going);
}

// Stops the acquisition for a read of its memory (under "mtxMainThread"): no frame runs until
// end_acq_stop, also while the writer lets others have the lock.
void begin_acq_stop() {
    stop_acq();
    lend_acquisition_memory(true);
}

// The end of the stop. With the lock held, restarts the acquisition now. Without it (the job
// was cancelled while another thread held it), the acquisition thread restarts it under its
// lock before its next frame, unless a later export has stopped it again by then.
void end_acq_stop(bool locked) {
    if (locked) {
        restart_acq();
    } else {
        post_deferred_action(
            [] {
                if (!acquisition_memory_lent())
                    restart_acq();
            },
            "restart_acq");
    }
    lend_acquisition_memory(false);
}

} // namespace

int wait_for_records(const std::vector<std::uint16_t>& channels, const std::atomic<bool>* keep_going,
                     const char* writer) {
    const std::int64_t until = osc::mono_ms() + kRecordWaitMs;
    for (bool first = true;; first = false) {
        {
            MainLock lk(mtxMainThread, "mtxMainThread", writer, 0);
            if (!take_main(lk, keep_going))
                return 1;
            if (records_valid(channels))
                return 0;
            AcquireControl* c = acq_ctl();
            if (!c || c->get_acq_status() == 0 || osc::mono_ms() > until) {
                std::printf("%s: no record of the current settings to export\n", writer);
                return kSaveNoRecord;
            }
        }
        if (first)
            std::printf("%s: waiting for the acquisition's record\n", writer);
        if (keep_going && !keep_going->load())
            return 1;
        osc::sleep_ms(20);
    }
}

namespace {

std::string rate_text(double sample_time_ps) {
    double v = 1e12 / sample_time_ps;
    static const char* const mult[] = {"", "k", "M", "G", "T"};
    int k = 0;
    while (std::fabs(v) >= 1000 && k < 4) {
        v /= 1000;
        ++k;
    }
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.3f%sSa/s", v, mult[k]);
    return buf;
}

// A save is written to a temporary file beside its name and replaces the name only when whole:
// a kill, a cancel or a full medium leaves the old file (or none), never a torn one.
// 0 put in place, 2 no space left, -1 any other failure.
int put_in_place(osc::StagedFile& out) {
    const int err = out.commit();
    if (err == 0)
        return 0;
    return err == ENOSPC || err == EDQUOT ? 2 : -1;
}

// Opens the temporary file of a save in an existing folder (not over a folder of that name).
bool open_save(osc::StagedFile& out, const std::string& path) {
    if (is_directory(path) || !out) {
        out.discard();
        return false;
    }
    return true;
}

// Start/finish of the shared loading bar.
struct Progress {
    bool started = LoadingBar::instance().start(1, 0);
    ~Progress() {
        if (started)
            LoadingBar::instance().finish();
    }
    void set(float p) {
        if (started)
            LoadingBar::instance().set_loading_percent(p);
    }
};

} // namespace

WaveExportIo& wave_export_io() {
    static WaveExportIo io;
    return io;
}

std::string bsv_head_text(const float* samples, int count, int channel, double volts_per_div, double min,
                          double max) {
    const double lo = std::min(min, max);
    const double rate = std::max((std::fabs(max - min) + lo) / 32767.0, lo / 32768.0);
    char body[512];
    const int n = std::snprintf(body, sizeof body,
                                "VPP:%f\r\nOFFSET:0.000000\r\nCHANNEL:%d\r\nRATEPOS:%f\r\nRATENEG:%f\r\nMAX:%d\r\nMIN:%d\r\n",
                                volts_per_div / 500.0 * (max - min), channel, rate, rate,
                                static_cast<int>(static_cast<std::int16_t>(static_cast<std::int64_t>(max / rate))),
                                static_cast<int>(static_cast<std::int16_t>(static_cast<std::int64_t>(min / rate))));
    std::string s = "[HEAD]:" + std::to_string(n) + "\r\n" + std::string(body, static_cast<std::size_t>(n));
    s += "[DATA]:" + std::to_string(count) + "\r\n";
    for (int i = 0; i < count; ++i) {
        const auto v = static_cast<std::uint16_t>(static_cast<std::int64_t>(samples[i]));
        s += static_cast<char>(v & 0xFF);
        s += static_cast<char>(v >> 8);
    }
    return s;
}

int save_wave_bsv(const std::string& dir, const std::string& name, int channel) {
    if (!FileSystem::file_exists(dir))
        return -3;
    if (wait_for_records({static_cast<std::uint16_t>(channel)}, nullptr, "save_wave_bsv") != 0)
        return kSaveNoRecord;
    const std::string path = join_path(dir, name);
    osc::StagedFile out(path);
    if (!open_save(out, path))
        return -1;
    std::FILE* const f = out.file();
    int result = -1;
    {
        named_lock<timed_recursive_mutex> lk(mtxMainThread, "mtxMainThread", "save_wave_bsv");
        Progress bar;
        if (!bar.started) {
            // Another long job owns the bar: nothing was written (the name keeps what it held).
            return -1;
        }
        WaveSource src;
        AcquireControl* ctl = acq_ctl();
        const float* data = nullptr;
        int count = 0;
        std::int16_t a = 0, b = 0;
        auto& cursor = wave_export_io().cursor_range;
        if (cursor && cursor(channel, &a, &b)) {
            const int start = std::min(a, b), n = std::abs(a - b);
            if (start > 1000 || start + n > 1000 || start < 0 || !ctl || !ctl->get_main_disp_buffer(channel))
                return -1;
            data = ctl->get_main_disp_buffer(channel) + start;
            count = n;
        } else if (src.pick(channel)) {
            const std::int64_t start = std::max<std::int64_t>(src.record.Start, 0);
            const std::int64_t n = std::clamp<std::int64_t>(src.record.End - start, 0, src.capacity - start);
            data = src.samples() + start;
            count = static_cast<int>(std::min<std::int64_t>(n, kExportChunk));
        }
        // Extremes of the main waveform between Left + 10 and Right - 10, points with data only.
        double mn = 0, mx = 0;
        bool any_min = false, any_max = false;
        if (src.pick(channel) && ctl && ctl->get_main_wave_buffer(channel)) {
            const DATA_ZOOM_INFO* r = ctl->get_main_data_info(channel);
            const float* w = ctl->get_main_wave_buffer(channel);
            const std::int64_t from = std::max<std::int64_t>(r->Left + 10, 0);
            const std::int64_t to = std::min<std::int64_t>(r->Right - 10, AcquireModel::kWaveBufferPoints);
            for (std::int64_t i = from; i < to; ++i) {
                const float v = w[i];
                if (v == FLT_MAX || v > 4096)
                    continue;
                if (v > 0 && (!any_min || v < mn)) {
                    mn = v;
                    any_min = true;
                }
                if (!any_max || v > mx) {
                    mx = v;
                    any_max = true;
                }
            }
        }
        bar.set(30);
        const std::string text = data ? bsv_head_text(data, count, channel, data_volts_per_div(channel), mn, mx)
                                      : bsv_head_text(nullptr, 0, channel, data_volts_per_div(channel), mn, mx);
        const std::size_t head_len = text.size() - static_cast<std::size_t>(count) * 2;
        if (std::fwrite(text.data(), 1, head_len, f) != head_len) {
            std::printf("file head2 write failed![err:%s]\n", std::strerror(errno));
        } else {
            bar.set(40);
            const std::size_t n = static_cast<std::size_t>(count) * 2;
            if (std::fwrite(text.data() + head_len, 1, n, f) != n)
                std::printf("file data write failed![err:%s]\n", std::strerror(errno));
            else {
                bar.set(90);
                result = 0;
            }
        }
    }
    if (result != 0) {
        const bool full = errno == ENOSPC || errno == EDQUOT;
        out.discard();
        return full ? 2 : -1;
    }
    return put_in_place(out);
}

std::string csv_head_text(const std::vector<std::uint16_t>& channels, double* dt, double* t0) {
    AcquireControl* ctl = acq_ctl();
    AcquireSystem* sys = get_acquire_system();
    YControl* y = get_y_controller();
    XControl* x = get_x_controller();
    const bool time_col = kel_storage_control::instance().get_save_csv_time_en();
    const std::string lead = time_col ? "," : "";

    std::string rate;
    double s_found = 0;
    for (std::uint16_t id : channels) {
        if (id == 16) {
            char buf[64] = "";
            if (sys && sys->format_sample_rate(buf, sizeof buf))
                rate = buf;
            break;
        }
        double s = 0;
        if (ctl && id >= 4 && id <= 7)
            s = (wave_math_type(id) == 2 ? ctl->get_main_disp_info(id) : ctl->get_main_data_info(id))->SampleTime;
        else if (ctl)
            s = ctl->get_source_sample_time(0);  // the record itself is rewritten by the acquisition thread
        if (s != 0) {
            s_found = s;
            rate = rate_text(s);
            break;
        }
    }

    std::string color = time_col ? "Time(S)," : "", start = lead, base = lead, amp = lead, bias = lead,
                unit = lead, pts = lead, chan = lead;
    double last_t0 = 0;
    char buf[96];
    for (std::uint16_t id : channels) {
        const bool on = channel_on(id) && ctl;
        std::uint32_t c = 0;
        double t = 0;
        std::string tb, sc, un;
        std::int64_t n = 0;
        if (on) {
            const DATA_ZOOM_INFO* r = id <= 3 ? ctl->get_source_info(id) : ctl->get_main_disp_info(id);
            t = static_cast<double>(r->Left - r->Trigger) * r->SampleTime;
            last_t0 = t;
            if (x) {
                x->format_scale(id, false, buf, sizeof buf);
                tb = buf;
            }
            if (y && y->get_scale_str(id, buf, sizeof buf))
                sc = buf;
            if (y && y->get_unit_text(id))
                un = y->get_unit_text(id);
            if (id <= 3)
                n = acquire_depth_for(ctl->get_model(id)->record(false).data_xscale_index);
            else
                n = (wave_math_type(id) == 2 ? ctl->get_main_disp_info(id) : ctl->get_main_data_info(id))->DataDepth;
            YModel* m = y ? y->get_model(id) : nullptr;
            // Math and reference channels report their colour cell; the analog channels are
            // shown in the fixed colour they were made with.
            if (m)
                c = (id >= 4 && id <= 11) ? m->get_colour() : m->get_display_colour();
        }
        std::snprintf(buf, sizeof buf, "Color:%06x,", c);
        color += buf;
        std::snprintf(buf, sizeof buf, "Time Start:%fps,", t);
        start += buf;
        base += "Time Base:" + tb + ",";
        amp += "Amplitude:" + sc + ",";
        bias += "Amplitude bias:0.000000pV,"; // no vertical quantity is gathered for it
        unit += "Data Unit:" + un + ",";
        pts += "Data points:" + std::to_string(n) + ",";
        chan += "Channel:" + std::to_string(id + 1) + ",";
    }
    std::string text = "yGrid:8,\nxGrid:8,\nSampling Rate:" + rate + ",\n";
    for (const std::string* l : {&color, &start, &base, &amp, &bias, &unit, &pts, &chan})
        text += *l + "\n";
    if (dt)
        *dt = s_found;
    if (t0)
        *t0 = last_t0;
    return text;
}

int save_wave_csv(const std::string& dir, const std::string& name, const std::vector<std::uint16_t>& channels,
                  std::atomic<bool>* keep_going) {
    const std::string path = join_path(dir, name);
    // The header and the rows describe the record the memory holds: wait for it first.
    if (const int w = wait_for_records(channels, keep_going, "save_wave_csv"); w != 0)
        return w;
    const auto t_start = std::chrono::steady_clock::now();
    AcquireControl* ctl = acq_ctl();
    // The header reads the record's mapping and depth, which the acquisition thread rewrites
    // with every frame: it is written under the lock, with the acquisition already stopped,
    // so that it describes the record the rows are read from.
    MainLock lk(mtxMainThread, "mtxMainThread", "save_wave_csv", 0);
    if (!take_main(lk, keep_going))
        return 1;
    begin_acq_stop();
    if (!records_valid(channels)) {
        // Cleared between the wait and the lock: nothing of the current settings to read.
        std::printf("save_wave_csv: the record was cleared before it was read\n");
        end_acq_stop(true);
        return kSaveNoRecord;
    }
    std::int64_t total = acquire_depth_for(ch1_xscale());
    osc::StagedFile staged(path);
    if (!open_save(staged, path)) {
        end_acq_stop(true);
        return -1;
    }
    std::FILE* const f = staged.file();
    double dt = 0, t0 = 0;
    const std::string head = std::string(kBom) + csv_head_text(channels, &dt, &t0);
    if (std::fwrite(head.data(), 1, head.size(), f) != head.size()) {
        const bool full = errno == ENOSPC || errno == EDQUOT;
        staged.discard();
        end_acq_stop(true);
        return full ? 2 : -1;
    }
    dt /= 1e12;
    t0 /= 1e12;

    struct Col {
        int id;
        const float* data; // math channels: their own buffer
        std::vector<float> own;
        double offset, factor;
    };
    std::vector<Col> cols;
    for (std::uint16_t id : channels) {
        Col c{id, nullptr, {}, 2048.0 + data_position(id), data_volts_per_div(id) / 500.0};
        if (id <= 3) {
            c.own.assign(AcquireModel::kWaveBufferPoints, 0.0f);
            c.data = c.own.data();
            total = acquire_depth_for(ch1_xscale());
        } else if (ctl && wave_math_type(id) == 2) {
            c.data = ctl->get_main_disp_buffer(id);
            total = 1250;
        } else if (ctl) {
            c.data = ctl->get_main_wave_buffer(id);
            total = kExportChunk;
        }
        if (!c.data)
            c.data = (c.own.assign(AcquireModel::kWaveBufferPoints, 0.0f), c.own.data());
        cols.push_back(std::move(c));
    }
    Progress bar;
    if (!bar.started) {
        end_acq_stop(true);
        return -1;
    }
    const bool time_col = kel_storage_control::instance().get_save_csv_time_en();
    std::map<float, std::string> texts; // each distinct value is formatted once
    std::string out;
    out.reserve(kOutFlush + 1025);
    std::vector<std::uint16_t> codes(AcquireModel::kWaveBufferPoints);
    char buf[40];
    int result = 0;
    bool locked = true;
    std::int64_t done = 0;
    bool full = false;
    auto write_out = [&]() {
        if (!out.empty() && std::fwrite(out.data(), 1, out.size(), f) != out.size()) {
            full = errno == ENOSPC || errno == EDQUOT;
            return false;
        }
        out.clear();
        return true;
    };
    while (going(keep_going) && done < total) {
        if (done > 0) {
            // The input threads take the lock before they look at a tap: the Cancel of the
            // progress box reaches the job only here.
            if (!let_others_in(lk, keep_going)) {
                locked = false;
                break;
            }
            if (!records_valid(channels)) {
                // A settings change or a run request cleared the record meanwhile.
                std::printf("save_wave_csv: the record was cleared while it was read\n");
                result = -1;
                break;
            }
        }
        bar.set(static_cast<float>(done) * 100.0f / static_cast<float>(total));
        const int chunk = static_cast<int>(std::min<std::int64_t>(kExportChunk, total - done));
        for (Col& c : cols) {
            if (c.id > 3)
                continue;
            std::fill(codes.begin(), codes.begin() + chunk, 0);
            if (auto& rd = wave_export_io().read_analog)
                rd(c.id, chunk, done, codes.data());
            else if (AcquireSystem* s = get_acquire_system())
                s->read_channel_ddr(c.id, chunk, done, codes.data());
            for (int k = 0; k < chunk; ++k)
                c.own[static_cast<std::size_t>(k)] = codes[static_cast<std::size_t>(k)];
        }
        for (int k = 0; k < chunk; ++k) {
            if (time_col) {
                std::snprintf(buf, sizeof buf, "%.12e,", static_cast<double>(done + k) * dt + t0);
                out += buf;
            }
            for (const Col& c : cols) {
                const auto v = static_cast<float>((c.data[k] - c.offset) * c.factor);
                auto it = texts.find(v);
                if (it == texts.end()) {
                    std::snprintf(buf, sizeof buf, "%.9e,", static_cast<double>(v));
                    it = texts.emplace(v, buf).first;
                }
                out += it->second;
            }
            if (!out.empty() && out.back() == ',')
                out.back() = '\n';
            if (out.size() > kOutFlush && !write_out()) {
                result = -1;
                break;
            }
        }
        if (result != 0)
            break;
        done += chunk;
    }
    const auto t_write = std::chrono::steady_clock::now();
    if (result == 0 && !write_out())
        result = -1;
    const bool cancelled = result == 0 && keep_going && !keep_going->load();
    // A cancelled save, or one whose record was cleared meanwhile (the memory no longer holds
    // what its header describes), leaves the name as it was.
    if (result == 0 && !cancelled)
        result = put_in_place(staged);
    else
        staged.discard();
    if (full && result == -1)
        result = 2;
    auto ms = [](auto a, auto b) { return std::chrono::duration<double, std::milli>(b - a).count(); };
    const auto t_end = std::chrono::steady_clock::now();
    std::printf("%s:%s(%d) Elapse: %.4fms\r\n", __FILE__, __func__, __LINE__, ms(t_write, t_end));
    end_acq_stop(locked);
    std::printf("%s:%s(%d) Elapse: %.4fms\r\n", __FILE__, __func__, __LINE__, ms(t_start, t_end));
    if (result == 0 && keep_going && !keep_going->load())
        result = 1;
    return result;
}

std::string format_sample_value(int channel, bool comma, float x) {
    if (x >= 4096)
        return comma ? "----------," : "----------";
    double scale = 0;
    if (channel > 3) {
        if (YControl* y = get_y_controller())
            scale = y->get_scale_value(channel);
    } else {
        scale = data_volts_per_div(channel);
    }
    const auto zero = static_cast<std::int16_t>(2048 + data_position(channel));
    const double value = scale / 500.0 * (x - zero);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9e%s", value, comma ? "," : "");
    return buf;
}

int save_math_wave_csv(const std::string& dir, const std::string& name, const std::vector<std::uint16_t>& channels) {
    if (channels.empty())
        return -1;
    const int m = channels.front();
    AcquireControl* ctl = acq_ctl();
    const std::string path = join_path(dir, name);
    // The header and the rows read the channel's record, which the acquisition thread rewrites
    // with every frame: both under the lock, from the same record.
    named_lock<timed_recursive_mutex> lk(mtxMainThread, "mtxMainThread", "save_math_wave_csv");
    osc::StagedFile staged(path);
    if (!open_save(staged, path) || !ctl || !ctl->get_model(m))
        return -1;
    std::FILE* const f = staged.file();
    double dt = 0, t0 = 0;
    const std::string head = std::string(kBom) + csv_head_text(channels, &dt, &t0);
    std::fwrite(head.data(), 1, head.size(), f);
    dt /= 1e12;
    t0 /= 1e12;
    Progress bar;
    if (!bar.started)
        return -1;
    const bool disp = wave_math_type(m) == 2;
    const bool time_col = kel_storage_control::instance().get_save_csv_time_en();
    {
        const DATA_ZOOM_INFO r2 = disp ? *ctl->get_main_disp_info(m) : *ctl->get_main_data_info(m);
        const float* buf = disp ? ctl->get_main_disp_buffer(m) : ctl->get_main_wave_buffer(m);
        const std::int64_t cap = disp ? ctl->get_model(m)->disp_buffer_points() : AcquireModel::kWaveBufferPoints;
        std::string out;
        char t[40];
        for (std::int64_t i = std::max<std::int64_t>(r2.Left, 0); i < std::min(r2.Right, cap); ++i) {
            if (time_col) {
                std::snprintf(t, sizeof t, "%.12e,", static_cast<double>(i) * dt + t0);
                out += t;
            }
            out += format_sample_value(m, false, buf[i]);
            out += '\n';
        }
        std::fwrite(out.data(), 1, out.size(), f);
    }
    lk.unlock();
    return put_in_place(staged);
}

int save_digital_csv(const std::string& dir, const std::string& name, std::atomic<bool>* keep_going) {
    if (!FileSystem::file_exists(dir))
        return -3;
    const std::string path = join_path(dir, name);
    if (const int w = wait_for_records({16}, keep_going, "save_digital_csv"); w != 0)
        return w;
    MainLock lk(mtxMainThread, "mtxMainThread", "save_digital_csv", 0);
    if (!take_main(lk, keep_going))
        return 1;
    begin_acq_stop();
    if (!records_valid({16})) {
        // Cleared between the wait and the lock: nothing of the current settings to read.
        std::printf("save_digital_csv: the record was cleared before it was read\n");
        end_acq_stop(true);
        return -1;
    }
    // Replaces an older file of the same name once whole: appending would double it.
    osc::StagedFile staged(path);
    if (!open_save(staged, path)) {
        end_acq_stop(true);
        return -1;
    }
    std::FILE* const f = staged.file();
    std::fwrite(kBom, 1, 3, f);
    const std::int64_t total = acquire_depth_for(ch1_xscale());
    bool low = false, high = false;
    if (auto& fb = wave_export_io().digital_bytes)
        fb(&low, &high);
    std::string head = "Digital,";
    for (int k = 0; k < 16; ++k)
        if ((k < 8 && low) || (k >= 8 && high))
            head += "D" + std::to_string(k) + ",";
    head += "\n";
    std::fwrite(head.data(), 1, head.size(), f);
    int result = 0;
    {
        Progress bar;
        if (!bar.started) {
            staged.discard();
            end_acq_stop(true);
            return -1;
        }
        std::vector<std::uint32_t> words;
        if (total > 0) {
            // The digital read starts at the record's start: one read serves every chunk.
            words.assign(static_cast<std::size_t>(total), 0xFFFFFFFFu);
            if (auto& rd = wave_export_io().read_digital)
                rd(words.data(), static_cast<int>(total));
        }
        // The rows come from the words read: the lock is free for the input threads (a tap on
        // the progress box's Cancel among them) while they are written. The acquisition stays
        // stopped until the end.
        lk.unlock();
        std::int64_t done = 0;
        std::string out;
        while (going(keep_going) && done < total) {
            bar.set(static_cast<float>(done) * 100.0f / static_cast<float>(total));
            const std::int64_t chunk = std::min<std::int64_t>(kExportChunk, total - done);
            out.clear();
            for (std::int64_t i = done; i < done + chunk; ++i) {
                out += std::to_string(i) + ",";
                const std::uint32_t w = words[static_cast<std::size_t>(i)];
                for (int byte = 0; byte < 2; ++byte) {
                    if ((byte == 0 && !low) || (byte == 1 && !high))
                        continue;
                    for (int b = 0; b < 8; ++b)
                        out += ((w >> (8 * byte + b)) & 1u) ? "1," : "0,";
                }
                out += '\n';
            }
            std::fwrite(out.data(), 1, out.size(), f);
            done += chunk;
        }
        if (keep_going && !keep_going->load())
            staged.discard();  // a cancelled save leaves the name as it was
        else
            result = put_in_place(staged);
    }
    end_acq_stop(take_main(lk, keep_going));
    if (result == 0 && keep_going && !keep_going->load())
        result = 1;
    return result;
}

#include "plugins/timing_analyze/AnalyzeControl.h"

#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcqLinks.h"
#include "core/hardware/DeferredActions.h"
#include "plugins/decode/DecodeControl.h"
#include "data/language/PromptManager.h"
#include "plugins/timing_analyze/spi_analyzer/SPI_Analyzer.h"
#include "plugins/timing_analyze/bus_analyzers.h"
#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"
#include "plugins/storage/storage.h"
#include "platform/sys_path.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <thread>

namespace {

AnalyzeControl* g_control = nullptr;

constexpr int kPromptSaveDone = 13;
constexpr int kPromptSrcDisable = 53;
constexpr int kPromptSaveFail = 67;
constexpr int kPromptInvalidFile = 94;
constexpr int kPromptNoResult = 96;
constexpr int kPromptMutual = 98;

bool text_default(DataCellBase* cell, char* buf) {
    std::memset(buf, 0, cell->size());
    const char* t = std::strcmp(cell->name(), "result_list_file_path") == 0 ? "Local" : "analyze_result";
    std::strncpy(buf, t, cell->size() - 1);
    return true;
}

// The SPI analyzer as the controller sees it: the capture reads the traces and the decoded
// frame windows, a pass judges them, a report writes the last verdict.
class SpiEngine : public AnalyzeEngine {
  public:
    int analog_channels() override { return SPI_Analyzer::instance()->count_analog_channels(); }
    bool sources_usable() override { return SPI_Analyzer::instance()->check_sources(); }
    int capture() override {
        SPI_Analyzer* a = SPI_Analyzer::instance();
        const bool got = a->GetTraceData();
        a->collect_frames();
        return got ? 1 : 0;
    }
    int pass() override { return SPI_Analyzer::instance()->run_analysis(); }
    int result_state() override { return SPI_Analyzer::instance()->get_result_state(); }
    bool has_result() override { return SPI_Analyzer::instance()->get_result_state() != 0; }
    int save_report(int type, const std::string& dir, const std::string& name, bool pictures) override {
        return SPI_Analyzer::instance()->save_report(type, dir, name, pictures);
    }
    void free_data() override {
        SPI_Analyzer::instance()->clear_data();
        SPI_Analyzer::instance()->clear_work_lists();
    }
    void apply_decode() override { SPI_Analyzer::instance()->apply_decode_settings(); }
    void copy_decode() override { SPI_Analyzer::instance()->copy_decode_param(); }
    void load_defaults() override { SPI_Analyzer::instance()->load_default_limits(); }
    void clear() override { SPI_Analyzer::instance()->clear(); }
};

// The other analyzers' captures and passes judge nothing: no pass counts and no report
// exists; their settings still reach the decoder and their defaults.
class IicEngine : public AnalyzeEngine {
  public:
    int analog_channels() override {
        IIC_Analyzer* a = IIC_Analyzer::instance();
        return a->get_sda_source() == a->get_scl_source() ? 1 : 2;
    }
    void apply_decode() override { IIC_Analyzer::instance()->apply_decode_settings(); }
    void copy_decode() override { IIC_Analyzer::instance()->copy_decode_param(); }
    void load_defaults() override { IIC_Analyzer::instance()->load_default_limits(); }
    void clear() override { IIC_Analyzer::instance()->clear(); }
};
class CanEngine : public AnalyzeEngine {
  public:
    void copy_decode() override { CAN_Analyzer::instance()->copy_decode_param(); }
    void load_defaults() override { CAN_Analyzer::instance()->load_default_limits(); }
    void clear() override { CAN_Analyzer::instance()->clear(); }
};
class IisEngine : public AnalyzeEngine {
  public:
    int analog_channels() override { return 3; }
    void apply_decode() override { IIS_Analyzer::instance()->apply_decode_settings(); }
    void load_defaults() override { IIS_Analyzer::instance()->load_default_limits(); }
    void clear() override { IIS_Analyzer::instance()->clear(); }
};
class ResetEngine : public AnalyzeEngine {
  public:
    void load_defaults() override { Reset_Analyzer::instance()->load_default_limits(); }
};

SpiEngine g_spi_engine;
IicEngine g_iic_engine;
CanEngine g_can_engine;
IisEngine g_iis_engine;
ResetEngine g_reset_engine;

AnalyzeEngine& builtin_engine(int type) {
    switch (type) {
    case ANALYZE_SPI: return g_spi_engine;
    case ANALYZE_CAN: return g_can_engine;
    case ANALYZE_IIS: return g_iis_engine;
    case ANALYZE_RESET: return g_reset_engine;
    default: return g_iic_engine;
    }
}

} // namespace

AnalyzeEnv default_analyze_env() {
    return {
        .acq_running = [] {
            AcquireControl* a = get_acquire_controller();
            return a && a->get_acq_status() != 0;
        },
        .acq_run = [] {
            if (AcquireControl* a = get_acquire_controller())
                a->run(6);
        },
        .acq_stop = [] {
            if (AcquireControl* a = get_acquire_controller())
                a->stop();
        },
        .set_depth = [](std::uint32_t points) {
            AcquireControl* a = get_acquire_controller();
            if (!a)
                return;
            if (points == 0) {
                a->set_acq_depth(0, true);
                return;
            }
            a->set_acq_depth(1, true);
            a->set_memory_depth(points, true);
        },
        .fft_on = [] {
            AcqLinks& l = acq_links();
            if (!l.fft_present())
                return false;
            for (int ch = 12; ch < 16; ++ch)
                if (l.channel_open(ch))
                    return true;
            return false;
        },
        .prompt = show_prompt_default,
        .prompt_text = show_prompt_default_with_text,
        .decode_bus_off = [] {
            if (DecodeControl* dc = DecodeControl::instance())
                dc->set_decode_bus_switch(dc->get_decode_bus_id(), false, true);
        },
        .real_path = [](const std::string& p) { return display_path_to_real(p); },
        .check_held_again = [] {
            post_deferred_action(
                [] {
                    AnalyzeControl* c = AnalyzeControl::instance();
                    if (c && c->is_data_held())
                        c->check_acquire(false);
                },
                "timing analysis: held record");
        },
    };
}

AnalyzeModel::AnalyzeModel() {
#define ANALYZE_MODEL_MAKE(n, T, d, lo, hi, st)                                                  \
    n = newDataCellIO<T>(st, #n, &n##_value, static_cast<T>(d), static_cast<T>(lo),             \
                         static_cast<T>(hi), clamp_to_limits<T>);                                \
    n##_value = static_cast<T>(d);
    ANALYZE_INT_CELLS(ANALYZE_MODEL_MAKE)
#undef ANALYZE_MODEL_MAKE
    result_list_file_path = newDataCellArray<char>(CELL_STORE_FILE, "result_list_file_path", kText - 1,
                                                   path_text, accept_any<char>, text_default);
    text_default(result_list_file_path, path_text);
    result_list_file_name = newDataCellArray<char>(CELL_STORE_FILE, "result_list_file_name", kText - 1,
                                                   name_text, accept_any<char>, text_default);
    text_default(result_list_file_name, name_text);
}

AnalyzeControl* AnalyzeControl::instance() { return g_control; }

AnalyzeControl::AnalyzeControl(AnalyzeEnv env) : env_(std::move(env)) {}

void AnalyzeControl::set_engine(int type, AnalyzeEngine* e) {
    if (type >= 0 && type < kTypes)
        engines_[type] = e;
}

AnalyzeEngine& AnalyzeControl::engine() {
    const int t = cur_type();
    if (engines_[t])
        return *engines_[t];
    return builtin_engine(t);
}

bool AnalyzeControl::try_take(int& sem) {
    std::lock_guard<std::mutex> lk(sem_mtx_);
    if (sem <= 0)
        return false;
    --sem;
    return true;
}

// The gate admits one fetch at a time: a second give-back must not let two fetches run
// ahead of the passes.
void AnalyzeControl::post_gate() {
    {
        std::lock_guard<std::mutex> lk(sem_mtx_);
        run_gate_ = 1;
    }
    sem_cv_.notify_all();
}

void AnalyzeControl::wake_worker() {
    // The worker tests the cells under sem_mtx_ before it sleeps: a change made between its
    // test and its sleep must not notify before it sleeps, or the wake-up is lost.
    { std::lock_guard<std::mutex> lk(sem_mtx_); }
    sem_cv_.notify_all();
}

int AnalyzeControl::run_gate() const {
    std::lock_guard<std::mutex> lk(sem_mtx_);
    return run_gate_;
}

int AnalyzeControl::data_ready() const {
    std::lock_guard<std::mutex> lk(sem_mtx_);
    return data_ready_;
}

bool AnalyzeControl::set_analyze_type(eAnalyzeType v, bool notify) {
    const bool r = model_.analyze_type->set(v, notify);
    type_ = model_.analyze_type->get();
    const Counters& c = counters_[cur_type()];
    model_.total_count->set(c.total, notify);
    model_.pass_count->set(c.pass, notify);
    model_.fail_count->set(c.fail, notify);
    return r;
}

bool AnalyzeControl::set_report_save(int v, bool notify) {
    const bool r = model_.report_save->set(v, notify);
    wake_worker();
    return r;
}

bool AnalyzeControl::get_result_list_file_path(char* dest) const {
    if (!dest)
        return false;
    std::memcpy(dest, model_.path_text, AnalyzeModel::kText);
    return true;
}
bool AnalyzeControl::set_result_list_file_path(const char* text, bool notify) {
    return text && model_.result_list_file_path->set(const_cast<char*>(text),
                                                     static_cast<std::uint32_t>(std::strlen(text)), notify);
}
bool AnalyzeControl::get_result_list_file_name(char* dest) const {
    if (!dest)
        return false;
    std::memcpy(dest, model_.name_text, AnalyzeModel::kText);
    return true;
}
bool AnalyzeControl::set_result_list_file_name(const char* text, bool notify) {
    return text && model_.result_list_file_name->set(const_cast<char*>(text),
                                                     static_cast<std::uint32_t>(std::strlen(text)), notify);
}

bool AnalyzeControl::set_analyze_state(int state, bool notify) {
    bool r;
    {
        std::lock_guard<std::mutex> lk(mtx_);
        if (state == 0) {
            model_.result_switch->set(ANALYZE_OFF, notify);
            if (env_.decode_bus_off)
                env_.decode_bus_off();
            model_.pause_state->set(0, notify);
            if (env_.set_depth)
                env_.set_depth(0);
            r = model_.analyze_state->set(ANALYZE_OFF, notify);
        } else if (env_.fft_on && env_.fft_on()) {
            if (env_.prompt)
                env_.prompt(kPromptMutual);
            r = model_.analyze_state->set(ANALYZE_OFF, notify);
        } else {
            model_.result_switch->set(ANALYZE_ON, notify);
            const bool running = env_.acq_running && env_.acq_running();
            if (running) {
                if (model_.pause_state->get() == 1)
                    model_.pause_state->set(0, notify);
            } else {
                held_ = true;
                analysed_once_ = false;
            }
            set_decode_param();
            r = model_.analyze_state->set(ANALYZE_ON, notify);
        }
    }
    cv_.notify_all();
    wake_worker();
    return r;
}

bool AnalyzeControl::set_pause_state(int value, bool notify) {
    if (value == 0) {
        // Continuing re-applies the analysis's acquisition set-up, which exists only while the
        // analysis is on: applied with the analysis off, its 20M-point depth stayed behind
        // (every record at every time base 20M points, the depth query still answering AUTO).
        if (model_.analyze_state->get() != ANALYZE_OFF)
            set_decode_param();
        if (src_off_) {
            src_off_ = false;
            post_gate();
        }
        if (held_ && env_.acq_run)
            env_.acq_run();
    }
    return model_.pause_state->set(static_cast<std::int16_t>(value), notify);
}

void AnalyzeControl::set_decode_param() {
    const int n = engine().analog_channels();
    if (env_.set_depth)
        env_.set_depth(n < 3 ? 20000000u : 10000000u);
    engine().apply_decode();
}

void AnalyzeControl::copy_decode_param() { engine().copy_decode(); }

void AnalyzeControl::set_param_default() {
    engine().load_defaults();
    model_.param_standard->set(1, true);
}

void AnalyzeControl::reset() {
    // A pass in progress owns the traces: wait for it to give the gate back, or take over a
    // fetched record that no pass will read.
    {
        std::unique_lock<std::mutex> lk(sem_mtx_);
        for (;;) {
            if (run_gate_ > 0) {
                --run_gate_;
                break;
            }
            if (data_ready_ > 0) {
                --data_ready_;
                break;
            }
            sem_cv_.wait_for(lk, std::chrono::milliseconds(50));
        }
    }
    for (auto& c : counters_)
        c = Counters{};
    verdict_ = 0;
    held_ = false;
    src_off_ = false;
    model_.analyze_state->set(ANALYZE_OFF, true);
    model_.result_switch->set(ANALYZE_OFF, true);
    model_.pause_state->set(0, true);
    model_.report_save->set(0, true);
    model_.stop_reach->set(0, true);
    model_.total_count->set(0, true);
    model_.pass_count->set(0, true);
    model_.fail_count->set(0, true);
    model_.analyze_type->set(ANALYZE_IIC, true);
    model_.stop_condition->set(ANALYZE_STOP_NONE, true);
    model_.failnum->set(1, true);
    model_.totalnum->set(1, true);
    model_.param_standard->set(0, true);
    type_ = 0;
    for (int t : {ANALYZE_IIC, ANALYZE_SPI, ANALYZE_CAN}) {
        AnalyzeEngine* e = engines_[t] ? engines_[t] : &builtin_engine(t);
        e->clear();
    }
    post_gate();
    cv_.notify_all();
}

void AnalyzeControl::check_acquire(bool new_acq) {
    if (new_acq)
        ++acquisitions_;
    if (model_.analyze_state->get() != 1 || model_.pause_state->get() != 0)
        return;
    if (!try_take(run_gate_))
        return;
    if (model_.stop_reach->get() == 0) {
        if (engine().sources_usable()) {
            fetch_trace_data();
            return;
        }
        if (env_.prompt)
            env_.prompt(kPromptSrcDisable);
        src_off_ = true;
        model_.pause_state->set(1, true);
    }
    post_gate();
}

int AnalyzeControl::fetch_trace_data() {
    fetched_acq_ = acquisitions_.load();
    const int r = engine().capture();
    {
        std::lock_guard<std::mutex> lk(sem_mtx_);
        ++data_ready_;
    }
    sem_cv_.notify_all();
    return r;
}

void AnalyzeControl::notify_run_state(bool running) {
    if (running) {
        held_ = false;
    } else if (model_.analyze_state->get() == 1) {
        held_ = true;
    }
}

int AnalyzeControl::StartAnalyze() {
    if (!try_take(data_ready_))
        return 1;
    AnalyzeEngine& e = engine();
    if (e.pass() != 0) {
        Counters& c = counters_[cur_type()];
        ++c.total;
        model_.total_count->set(c.total, true);
        verdict_ = e.result_state();
        if (verdict_ == 1)
            model_.pass_count->set(++c.pass, true);
        else if (verdict_ == 2)
            model_.fail_count->set(++c.fail, true);
        model_.analyze_list->set(0, true);
    }
    if (model_.analyze_state->get() != 1 || !(env_.acq_running && env_.acq_running()))
        e.free_data();
    check_stop_condition();
    post_gate();
    // The acquisition stopped while this pass judged an earlier record: the held record is
    // fetched next, and the stopped loop is asked for the read that does it.
    if (held_ && fetched_acq_ != acquisitions_ && model_.analyze_state->get() == 1 &&
        model_.pause_state->get() == 0 && model_.stop_reach->get() == 0 && env_.check_held_again)
        env_.check_held_again();
    return 1;
}

void AnalyzeControl::check_stop_condition() {
    const Counters& c = counters_[cur_type()];
    const int cond = model_.stop_condition->get();
    const bool reached = (cond == ANALYZE_STOP_FAIL && c.fail >= model_.failnum->get()) ||
                         (cond == ANALYZE_STOP_TOTAL && c.total >= model_.totalnum->get());
    if (reached) {
        if (model_.stop_reach->get() != 1) {
            model_.stop_reach->set(1, true);
            model_.pause_state->set(1, true);
            if (env_.acq_stop)
                env_.acq_stop();
            held_ = true;
        }
        return;
    }
    if (model_.stop_reach->get() == 1)
        model_.stop_reach->set(0, true);
    // The held record is judged once. When the acquisition ran ahead of a long pass and
    // stopped before it ended, that pass judged an earlier record than the one shown: the
    // analysis stays armed so the next check fetches the held record, and the result rows
    // come to describe what the screen holds.
    if (held_ && fetched_acq_ == acquisitions_)
        model_.pause_state->set(1, true);
}

void AnalyzeControl::reset_counters() {
    counters_[cur_type()] = Counters{};
    model_.total_count->set(0, true);
    model_.pass_count->set(0, true);
    model_.fail_count->set(0, true);
    model_.stop_reach->set(0, true);
}

void AnalyzeControl::analyze_once() {
    if (model_.analyze_state->get() != 1 || !try_take(run_gate_))
        return;
    model_.pause_state->set(0, true);
    // The last pass on a stopped acquisition released the traces: read the held record
    // again so this pass has something to judge.
    fetch_trace_data();
}

void AnalyzeControl::rearm_analysis(int flag) {
    if (model_.analyze_state->get() != 1)
        return;
    analysed_once_ = flag != 0;
    if (flag == 0)
        model_.pause_state->set(0, true);
}

void AnalyzeControl::save_report() {
    AnalyzeEngine& e = engine();
    if (!e.has_result()) {
        if (env_.prompt)
            env_.prompt(kPromptNoResult);
        model_.report_save->set(0, true);
        return;
    }
    if (!analyze_file_name_ok(model_.name_text)) {
        // The name becomes part of the path: one that climbs out of the folder writes nothing.
        if (env_.prompt)
            env_.prompt(kPromptInvalidFile);
        model_.report_save->set(0, true);
        return;
    }
    static const char* const ext[3] = {".csv", ".pdf", ".html"};
    const int type = model_.result_type->get();
    // The folder cell holds what the user sees ("Local:/..."); the file goes to its real place.
    std::string dir = model_.path_text;
    if (env_.real_path)
        dir = env_.real_path(dir);
    std::string base = model_.name_text;
    std::string name = base + ext[type];
    struct stat st;
    for (int i = 1; ::stat((dir + "/" + name).c_str(), &st) == 0; ++i)
        name = base + "_" + std::to_string(i) + ext[type];
    const int r = e.save_report(type, dir, name, type != ANALYZE_FILE_CSV);
    model_.report_save->set(0, true);
    if (r == -1) {
        if (env_.prompt)
            env_.prompt(kPromptSaveFail);
        if (model_.pause_state->get() == 0)
            model_.pause_state->set(1, true);
    } else if (env_.prompt_text) {
        // The file's own path on the instrument, as the board shows it.
        env_.prompt_text(kPromptSaveDone, osc::instrument_path(dir + "/" + name).c_str());
    }
}

void AnalyzeControl::wait_for_work(int timeout_ms) {
    {
        std::unique_lock<std::mutex> lk(mtx_);
        if (!cv_.wait_for(lk, std::chrono::milliseconds(timeout_ms),
                          [this] { return model_.analyze_state->get() == 1; }))
            return;
    }
    std::unique_lock<std::mutex> lk(sem_mtx_);
    sem_cv_.wait_for(lk, std::chrono::milliseconds(timeout_ms), [this] {
        return data_ready_ > 0 || model_.report_save->get() == 1 || model_.analyze_state->get() != 1;
    });
}

bool analyze_file_name_ok(const char* name) {
    return name && !std::strchr(name, '/') && !std::strstr(name, "..") && is_legal_file_name(name);
}

int analyze_controller_init() {
    if (!g_control)
        g_control = new AnalyzeControl(default_analyze_env()); // lives for the process
    if (!IIC_Analyzer::instance())
        return 0;
    if (!spi_analyzer_init()) {
        std::printf("spi_analyzeer init failed..\r\n");
        return 0;
    }
    if (!CAN_Analyzer::instance()) {
        std::printf("can_analyzeer init failed..\r\n");
        return 0;
    }
    if (!IIS_Analyzer::instance()) {
        std::printf("iis_analyzeer init failed..\r\n");
        return 0;
    }
    if (!Reset_Analyzer::instance()) {
        std::printf("reset_analyzeer init failed..\r\n");
        return 0;
    }
    return 1;
}

void analyze_worker_step(AnalyzeControl& c, int wait_ms) {
    // Sleeps while stopped; while running, sleeps until a trace, a report request or a state
    // change instead of spinning a core.
    c.wait_for_work(wait_ms);
    if (c.get_analyze_state() != 1)
        return;
    if (c.get_report_save() == 1)
        c.save_report();
    if (c.get_stop_reach() == 0)
        c.StartAnalyze();
}

void analyze_worker_loop() {
    AnalyzeControl& c = *AnalyzeControl::instance();
    for (;;)
        analyze_worker_step(c, 200);
}

void start_analyze_worker() {
    static bool started = false;
    if (started || !AnalyzeControl::instance())
        return;
    started = true;
    std::thread(analyze_worker_loop).detach();
}

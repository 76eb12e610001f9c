#pragma once
// The timing-analysis controller: its settings and counters, the two semaphores through
// which the acquisition thread and the analysis worker alternate, start, pause and stop,
// the stop condition and the report request.
#include "data/sys_param/DataCellIO.h"
#include "plugins/timing_analyze/TimingAnalyzer.h"
#include "runtime_utils/hook_members.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

class kel_obj;

// What the controller needs of one analyzer for a pass; the real analyzers and test fakes
// answer it.
class AnalyzeEngine {
  public:
    virtual ~AnalyzeEngine() = default;
    // Distinct analog channels the analyzer reads.
    virtual int analog_channels() { return 1; }
    virtual bool sources_usable() { return true; }
    // Reads the traces of the acquisition just made.
    virtual int capture() { return 0; }
    // Evaluates the traces; non-zero when a pass was evaluated and counts.
    virtual int pass() { return 0; }
    // 0 none, 1 Pass, 2 Fail.
    virtual int result_state() { return 0; }
    virtual void free_data() {}
    virtual void apply_decode() {}
    virtual void copy_decode() {}
    virtual void load_defaults() {}
    virtual void clear() {}
    virtual bool has_result() { return false; }
    // Writes a report; -1 on failure.
    virtual int save_report(int type, const std::string& dir, const std::string& name, bool pictures) {
        return -1;
    }
};

// The parts around the controller; defaults reach the real acquisition, decoder and prompts.
struct AnalyzeEnv {
    std::function<bool()> acq_running;
    std::function<void()> acq_run;
    std::function<void()> acq_stop;
    // 0: depth follows the timebase again; otherwise a fixed depth of that many points.
    std::function<void(std::uint32_t)> set_depth;
    std::function<bool()> fft_on;
    std::function<void(int)> prompt;
    std::function<void(int, const char*)> prompt_text;
    std::function<void()> decode_bus_off;
    std::function<std::string(const std::string&)> real_path;
    // Has the acquisition thread check the held record again: a stopped acquisition reads it
    // only when something changes, which a pass ending late may never see.
    std::function<void()> check_held_again;

    // The hooks of the struct, for the hook report.
    template <class G>
    static void hooks(G& g) {
        using S = AnalyzeEnv;
        OSC_FILLS(acq_running);
        OSC_FILLS(acq_run);
        OSC_FILLS(acq_stop);
        OSC_FILLS(set_depth);
        OSC_FILLS(fft_on);
        OSC_FILLS(prompt);
        OSC_FILLS(prompt_text);
        OSC_FILLS(decode_bus_off);
        OSC_FILLS(real_path);
        OSC_FILLS(check_held_again);
    }
};
AnalyzeEnv default_analyze_env();

#define ANALYZE_INT_CELLS(X)                                                                     \
    X(analyze_type, eAnalyzeType, 0, 0, 4, CELL_STORE_FILE)                                      \
    X(stop_condition, eAnalyzeStopCondition, 0, 0, 2, CELL_STORE_FILE)                           \
    X(failnum, int, 1, 1, 10000000, CELL_STORE_FILE)                                             \
    X(totalnum, int, 1, 1, 10000000, CELL_STORE_FILE)                                            \
    X(config, int, 0, 0, 2, CELL_STORE_FILE)                                                     \
    X(result_type, eAnalyzeFileType, 0, 0, 2, CELL_STORE_FILE)                                   \
    X(analyze_state, eAnalyzeSwitch, 0, 0, 1, CELL_STORE_VOLATILE)                               \
    X(result_switch, eAnalyzeSwitch, 0, 0, 1, CELL_STORE_VOLATILE)                               \
    X(total_count, int, 0, 0, 10000000, CELL_STORE_VOLATILE)                                     \
    X(pass_count, int, 0, 0, 10000000, CELL_STORE_VOLATILE)                                      \
    X(fail_count, int, 0, 0, 10000000, CELL_STORE_VOLATILE)                                      \
    X(analyze_list, int, 0, 0, 1, CELL_STORE_VOLATILE)                                           \
    X(pause_state, std::int16_t, 0, 0, 1, CELL_STORE_VOLATILE)                                   \
    X(report_save, int, 0, 0, 1, CELL_STORE_VOLATILE)                                            \
    X(param_standard, int, 0, 0, 255, CELL_STORE_FILE)                                           \
    X(stop_reach, int, 0, 0, 255, CELL_STORE_VOLATILE)                                           \
    X(inform_show, eAnalyzeSwitch, 0, 0, 1, CELL_STORE_FILE)

class AnalyzeModel {
  public:
    static constexpr unsigned kText = 256;
    AnalyzeModel();
    AnalyzeModel(const AnalyzeModel&) = delete;
    AnalyzeModel& operator=(const AnalyzeModel&) = delete;
#define ANALYZE_MODEL_MEMBER(n, T, d, lo, hi, st)                                                \
    DataCellIO<T>* n = nullptr;                                                                  \
    T n##_value{};
    ANALYZE_INT_CELLS(ANALYZE_MODEL_MEMBER)
#undef ANALYZE_MODEL_MEMBER
    DataCellIO<char>* result_list_file_path = nullptr;
    DataCellIO<char>* result_list_file_name = nullptr;
    char path_text[kText] = {};
    char name_text[kText] = {};
};

class AnalyzeControl {
  public:
    static constexpr int kTypes = 5;

    static AnalyzeControl* instance();
    // For tests: a controller of its own with the given surroundings.
    explicit AnalyzeControl(AnalyzeEnv env);

    AnalyzeModel& model() { return model_; }
    void set_env(AnalyzeEnv env) { env_ = std::move(env); }
    AnalyzeEnv& env() { return env_; }
    // The analyzer of one type (null: the type's built-in one).
    void set_engine(int type, AnalyzeEngine* engine);

#define ANALYZE_ACCESSORS(n, T, d, lo, hi, st)                                                   \
    T get_##n() const { return model_.n->get(); }                                                \
    int bind_##n(kel_obj* obj) { return model_.n->bind(obj); }                                   \
    int unbind_##n(kel_obj* obj) { return model_.n->unbind(obj); }
    ANALYZE_INT_CELLS(ANALYZE_ACCESSORS)
#undef ANALYZE_ACCESSORS
    bool set_analyze_type(eAnalyzeType v, bool notify);
    bool set_stop_condition(eAnalyzeStopCondition v, bool notify) { return model_.stop_condition->set(v, notify); }
    bool set_failnum(int v, bool notify) { return model_.failnum->set(v, notify); }
    bool set_totalnum(int v, bool notify) { return model_.totalnum->set(v, notify); }
    bool set_config(int v, bool notify) { return model_.config->set(v, notify); }
    bool set_result_type(eAnalyzeFileType v, bool notify) { return model_.result_type->set(v, notify); }
    bool set_result_switch(eAnalyzeSwitch v, bool notify) { return model_.result_switch->set(v, notify); }
    bool set_total_count(int v, bool notify) { return model_.total_count->set(v, notify); }
    bool set_analyze_list(int v, bool notify) { return model_.analyze_list->set(v, notify); }
    bool set_param_standard(int v, bool notify) { return model_.param_standard->set(v, notify); }
    bool set_stop_reach(int v, bool notify) { return model_.stop_reach->set(v, notify); }
    bool set_inform_show(eAnalyzeSwitch v, bool notify) { return model_.inform_show->set(v, notify); }
    // A request wakes the worker so the report is written at once.
    bool set_report_save(int v, bool notify);
    bool get_result_list_file_path(char* dest) const;
    bool set_result_list_file_path(const char* text, bool notify);
    bool set_export_path(const char* text, bool notify) { return set_result_list_file_path(text, notify); }
    bool get_result_list_file_name(char* dest) const;
    bool set_result_list_file_name(const char* text, bool notify);

    bool set_analyze_state(int state, bool notify);
    bool set_pause_state(int value, bool notify);
    void set_decode_param();
    void copy_decode_param();
    // The selected analyzer's standard limits, then param_standard := 1.
    void set_param_default();
    void load_default_limits() { set_param_default(); }
    // Factory reset: counters and cells cleared, the analyzers cleared.
    void reset();

    // Acquisition thread: after each read; new_acq false for a read of the same record again
    // (a held one).
    void check_acquire(bool new_acq = true);
    int fetch_trace_data();
    void notify_run_state(bool running);
    // Worker.
    int StartAnalyze();
    void save_report();
    // Waits (bounded) until analysis runs; then until a trace is ready, a report is asked
    // for or the state changes.
    void wait_for_work(int timeout_ms);

    void analyze_once();
    void rearm_analysis(int flag);
    bool is_data_held() const { return held_; }
    void check_stop_condition();
    void reset_counters();
    void reset_counts() { reset_counters(); }
    // get_total_count, get_pass_count and get_fail_count read the cells, which mirror the
    // selected type's counters.
    int get_verdict() const { return verdict_; }

    // Semaphore values, for checks.
    int run_gate() const;
    int data_ready() const;

  private:
    struct Counters {
        int total = 0, pass = 0, fail = 0;
    };
    int cur_type() const { return type_ >= 0 && type_ < kTypes ? type_ : 0; }
    AnalyzeEngine& engine();
    bool try_take(int& sem);
    void post_gate();
    void wake_worker();

    AnalyzeModel model_;
    AnalyzeEnv env_;
    AnalyzeEngine* engines_[kTypes] = {};
    Counters counters_[kTypes];
    int type_ = 0;
    int verdict_ = 0;
    // Set where the acquisition stops or runs, which may be a remote command's thread.
    std::atomic<bool> held_{false};
    // Acquisitions taken, and which of them the last fetch read: a pass judges the record
    // the screen holds only when no acquisition came after its fetch.
    std::atomic<std::uint64_t> acquisitions_{0};
    std::atomic<std::uint64_t> fetched_acq_{0};
    bool analysed_once_ = false;
    bool src_off_ = false;

    std::mutex mtx_; // held by set_analyze_state; the worker's state wait
    std::condition_variable cv_;
    mutable std::mutex sem_mtx_;
    std::condition_variable sem_cv_;
    int run_gate_ = 1;
    int data_ready_ = 0;
};

// A report or parameter-file base name that stays inside its folder: not empty, no "/" or
// "..", and a legal file name.
bool analyze_file_name_ok(const char* name);

// Creates the controller and the five analyzers; 0 when one cannot be made.
int analyze_controller_init();
// One turn of the worker: waits (at most wait_ms, twice) for a start, then for a trace, a
// report request or a state change; then serves a requested report and runs one pass unless
// the stop condition was reached.
void analyze_worker_step(AnalyzeControl& c, int wait_ms);
// The worker thread's body (its steps on the process's controller); never returns.
[[noreturn]] void analyze_worker_loop();
// Starts the worker once (detached, for the life of the process).
void start_analyze_worker();

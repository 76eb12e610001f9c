#pragma once
// The process-wide model of the acquisition settings: the nine acquisition cells (run
// status, mode, averaging count, depth mode, interpolation, the two memory depths, sample
// time, enhanced resolution) and one AcquireModel record per channel id 0..21.
//
// Setters return the cell's answer: true when the value was taken as given (also when it
// equals the stored one), false when it had to be clamped. Refused combinations are put
// back and reported with prompt 42 ("MSG_WARNING_DISABLE"); the call still answers for its
// first set.
#include "core/acquire/AcquireModel.h"
#include "data/sys_param/DataCellIO.h"
#include "core/acquire/acquire_enums.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

class kel_obj;

class AcquireControl {
  public:
    static constexpr int kModelCount = 22;
    static constexpr std::uint32_t kMaxMemoryDepth = 100000000;

    // Marks one hardware command slot; the links' queue unless a test gives its own.
    using PushFn = std::function<bool(int id)>;

    explicit AcquireControl(PushFn push = nullptr);
    ~AcquireControl();
    AcquireControl(const AcquireControl&) = delete;
    AcquireControl& operator=(const AcquireControl&) = delete;

    // ---- cells ------------------------------------------------------------------------
    eAcqStatus get_acq_status() const;
    eAcquireMode get_acq_mode() const;
    eAcqAverNum get_acq_aver_num() const;
    eAcqDepth get_acq_depth() const;
    eInterpolationMode get_acq_interp_mode() const;
    std::uint32_t get_memory_depth() const;
    std::uint32_t get_memory_pkg_depth() const;
    double get_sample_time() const;
    eEnhancedRes get_enhanced_res() const;

#define ACQ_BIND_DECL(what)                                                                                  \
    int bind_##what(kel_obj* obj);                                                                           \
    int unbind_##what(kel_obj* obj);
    ACQ_BIND_DECL(acq_status)
    ACQ_BIND_DECL(acq_mode)
    ACQ_BIND_DECL(acq_aver_num)
    ACQ_BIND_DECL(acq_depth)
    ACQ_BIND_DECL(acq_interp_mode)
    ACQ_BIND_DECL(memory_depth)
    ACQ_BIND_DECL(memory_pkg_depth)
    ACQ_BIND_DECL(sample_time)
    ACQ_BIND_DECL(enhanced_res)
#undef ACQ_BIND_DECL

    bool set_acq_status(int status, bool notify);
    // The acquisition's own status updates: the status moves from seen to status only while
    // it still reads seen, so a stop (or run) made since the acquisition read it stands.
    bool update_acq_status(int seen, int status, bool notify);
    void run(int status);
    void stop();
    // A run request that stops on its first record of the settings now given (see
    // AcquireSystem::arm_one_record): a stopped instrument takes a record of settings that
    // changed under it and holds that one.
    void run_one_record();
    bool set_acq_mode(int mode, bool notify);
    bool set_enhanced_res(int value, bool notify);
    bool set_acq_interp_mode(int mode, bool notify);
    bool set_acq_aver_num(int n, bool notify);
    bool set_acq_depth(int mode, bool notify);
    bool set_memory_depth(std::uint32_t points, bool notify);
    bool set_memory_pkg_depth(std::uint32_t points, bool notify);
    bool set_sample_time(double ps, bool notify);

    std::uint32_t get_max_memory_depth() const {
        return kMaxMemoryDepth;
    }
    // -3 dB bandwidth of an enhanced-resolution level, Hz; -1 when it does not limit.
    double get_eres_bandwidth(int level) const;

    // The acquisition thread's gate: a scan runs, a recording plays, or a new acquisition
    // may be waiting.
    bool need_process();
    bool is_roll_data() const {
        return roll_data_.load();
    }
    void set_roll_data(bool flag) {
        roll_data_.store(flag);
    }
    // The interrupt handler's flag (one process-wide lock-free atomic, set in signal
    // context by every FPGA interrupt); the main iteration clears it before it reads.
    void set_acq_changed(bool flag);
    bool is_acq_changed() const;

    // ---- records (ids 0..21; null or false outside) -------------------------------------
    AcquireModel* get_model(int ch) const;
    bool is_data_valid(int ch) const;
    // false also marks the channel's five mappings invalid.
    void set_data_valid(int ch, bool valid);
    // The acquisition's own copy of a source's record layout: rewritten by the acquisition
    // thread under "mtxMainThread", so read only there or under that lock.
    DATA_ZOOM_INFO* get_source_info(int ch);
    // The layout of a source's record as the acquisition last published it (bValid 0 before),
    // for any thread: a copy taken under a lock of its own, which the UI thread can read
    // where it must not take "mtxMainThread". The acquisition publishes the layout whenever
    // it rewrites it (publish_source_info, a leaf lock held only for the copy).
    DATA_ZOOM_INFO published_source_info(int ch) const;
    void publish_source_info(int ch);
    // The published layout's sample time (ps); 0 before.
    double get_source_sample_time(int ch) const { return published_source_info(ch).SampleTime; }
    // The acquisition's own mappings of a record onto the main and zoom timebases: rewritten
    // by the pipeline (acquisition, math, the display transform, a loaded wave file) under
    // "mtxMainThread", so read only there or under that lock.
    DATA_ZOOM_INFO* get_main_data_info(int ch);
    DATA_ZOOM_INFO* get_main_disp_info(int ch);
    DATA_ZOOM_INFO* get_zoom_data_info(int ch);
    DATA_ZOOM_INFO* get_zoom_disp_info(int ch);
    // The main record's mapping (get_main_data_info) and the zoom display's
    // (get_zoom_disp_info) as the pipeline last published them (bValid 0 before), for any
    // thread, as published_source_info: every writer of either mapping publishes both once it
    // has rewritten them (publish_display_info, under the same leaf lock).
    DATA_ZOOM_INFO published_main_data_info(int ch) const;
    DATA_ZOOM_INFO published_zoom_disp_info(int ch) const;
    void publish_display_info(int ch);
    float* get_main_wave_buffer(int ch);
    float* get_main_disp_buffer(int ch);
    float* get_zoom_wave_buffer(int ch);
    float* get_zoom_disp_buffer(int ch);
    float get_data_volt_per_div_probe(int ch) const;

    // The recorded-to-current vertical conversion of the display traces for a caller's
    // buffer of `count` values, each clamped to 0..4095 (FLT_MAX entries stay).
    void scale_trace_to_screen(int ch, float* values, int count);
    // The same for a copy of the channel's record taken by a reader (the measurement
    // snapshot): re-expressed in the channel's current scale, position and invert state.
    void rescale_samples(int ch, float* samples, int count) { scale_trace_to_screen(ch, samples, count); }

  private:
    void start_run(int status, bool one_record);
    bool push(int id);
    void prompt_disabled();

    PushFn push_;
    std::unique_ptr<AcquireModel> models_[kModelCount];
    struct PublishedDisplay {
        DATA_ZOOM_INFO main_data;
        DATA_ZOOM_INFO zoom_disp;
    };
    mutable std::mutex published_mtx_;
    DATA_ZOOM_INFO published_[kModelCount];
    PublishedDisplay published_display_[kModelCount];
    eAcqStatus acq_status_ = ACQ_STATUS_ARMED;
    eAcquireMode acq_mode_ = ACQ_MODE_NORMAL;
    eAcqAverNum acq_aver_num_ = ACQ_AVER_2;
    eAcqDepth acq_depth_ = ACQ_DEPTH_AUTO;
    eInterpolationMode interp_mode_ = INTERP_SINC;
    std::uint32_t memory_depth_ = 0;
    std::uint32_t memory_pkg_depth_ = 0;
    double sample_time_ = 1.0;
    eEnhancedRes enhanced_res_ = ENHANCED_RES_OFF;
    DataCellIO<eAcqStatus>* status_cell_ = nullptr;
    DataCellIO<eAcqDepth>* depth_cell_ = nullptr;
    DataCellIO<eAcquireMode>* mode_cell_ = nullptr;
    DataCellIO<eAcqAverNum>* aver_cell_ = nullptr;
    DataCellIO<eInterpolationMode>* interp_cell_ = nullptr;
    DataCellIO<unsigned int>* memory_depth_cell_ = nullptr;
    DataCellIO<unsigned int>* memory_pkg_depth_cell_ = nullptr;
    DataCellIO<double>* sample_time_cell_ = nullptr;
    DataCellIO<eEnhancedRes>* enhanced_cell_ = nullptr;
    std::atomic<bool> roll_data_{false};
};

// Builds the instance once (22 records, then the cells) and publishes it.
AcquireControl* create_acquire_controller();
// The instance, null before creation.
AcquireControl* get_acquire_controller();
// Publishes another instance (tests); null unpublishes.
void set_acquire_controller(AcquireControl* control);

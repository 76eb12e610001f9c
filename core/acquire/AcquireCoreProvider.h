#pragma once
// The acquisition settings' and pipeline's answers to the register operations and to the
// timebase, as mixins over the provider and links the process connects:
// `WithAcquireCore<WithVerticalCore<FrontEndCoreProvider>>` and
// `WithAcquireXLinks<WithVerticalXLinks<XLinks>>`.
#include "core/hardware/AcqCoreProvider.h"
#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "core/horizontal/XControl.h"
#include "core/horizontal/XLinks.h"
#include "core/horizontal/x_scale_table.h"
#include "core/acquire/acquire_modes.h"

#include <algorithm>
#include <cstdint>

// A source's record layout as the acquisition published it: the register and timebase answers
// are asked on the UI thread too, where the acquisition's own copy may be mid-rewrite.
inline bool copy_published_source_info(int ch, DATA_ZOOM_INFO* out) {
    AcquireControl* c = get_acquire_controller();
    if (!c || !out || !c->get_model(ch))
        return false;
    *out = c->published_source_info(ch);
    return true;
}

template <class Base = AcqCoreProvider> class WithAcquireCore : public Base {
  public:
    int acq_mode() override { return c() ? c()->get_acq_mode() : 0; }
    int acq_status() override { return c() ? c()->get_acq_status() : 0; }
    int enhanced_res() override { return c() ? c()->get_enhanced_res() : 0; }
    bool is_roll_data() override { return c() && c()->is_roll_data(); }
    bool is_data_valid(int ch) override { return c() && c()->is_data_valid(ch); }
    bool get_source_info(int ch, DATA_ZOOM_INFO* out) override { return copy_published_source_info(ch, out); }
    void map_raw_read(DATA_ZOOM_INFO* dst, const DATA_ZOOM_INFO& src, std::int64_t points) override {
        dst->calculate_sample_and_insert_ratio(src, points, false);
        dst->calculate_sample_and_insert_range(&src, true, 1, 20, false, false);
    }
    bool acquire_system_linked() override { return get_acquire_system() != nullptr; }
    int compare_sample_to_scale(int ch, int scale_mode) override {
        AcquireSystem* s = get_acquire_system();
        return s ? s->compare_sample_to_scale(ch, scale_mode != 0) : 0;
    }
    double sample_time_ps() override {
        AcquireSystem* s = get_acquire_system();
        return s ? static_cast<double>(s->get_sample_time_ps()) : 0;
    }

  private:
    static AcquireControl* c() { return get_acquire_controller(); }
};

template <class Base = XLinks> class WithAcquireXLinks : public Base {
  public:
    bool pipeline_exists() override { return get_acquire_system() != nullptr; }
    int get_points_per_div() override { return AcquireSystem::get_points_per_div(); }
    std::int64_t get_acquire_depth(int scale_index) override {
        AcquireSystem* s = get_acquire_system();
        return s ? s->get_acquire_depth(scale_index) : Base::get_acquire_depth(scale_index);
    }
    bool calculate_ddr_data_info(int ch, DATA_ZOOM_INFO* out) override {
        AcquireSystem* s = get_acquire_system();
        if (!s || !out)
            return false;
        s->calculate_ddr_data_info(ch, out, 1, false);
        return true;
    }
    bool calculate_scan_ddr_data_info(int ch, DATA_ZOOM_INFO* out, int points) override {
        AcquireSystem* s = get_acquire_system();
        if (!s || !out)
            return false;
        s->calculate_scan_ddr_data_info(ch, out, points);
        return true;
    }
    std::int64_t get_delay_remainder(int ch) override {
        AcquireSystem* s = get_acquire_system();
        return s ? s->get_delay_remainder(ch) : Base::get_delay_remainder(ch);
    }
    std::int64_t get_point_sample_ratio(int ch) override {
        AcquireSystem* s = get_acquire_system();
        return s ? s->get_point_sample_ratio(ch) : Base::get_point_sample_ratio(ch);
    }
    std::int64_t get_draw_extract_ratio(int ch, int scale_index) override {
        AcquireSystem* s = get_acquire_system();
        return s ? s->get_draw_extract_ratio(ch, scale_index) : Base::get_draw_extract_ratio(ch, scale_index);
    }
    void reset_scan() override {
        if (AcquireSystem* s = get_acquire_system())
            s->reset_scan();
    }
    // The position and count recorded with a channel's data (reference and FFT channels' zoom
    // window).
    std::int64_t get_record_offset(int ch, bool zoom) override {
        const AcquireModel* m = c() ? c()->get_model(ch) : nullptr;
        return m ? m->record(zoom).ref_position : Base::get_record_offset(ch, zoom);
    }
    std::int64_t get_record_count(int ch, bool zoom) override {
        const AcquireModel* m = c() ? c()->get_model(ch) : nullptr;
        return m ? m->record(zoom).scan_index : Base::get_record_count(ch, zoom);
    }
    bool is_scan_blocked() override { return AcquireSystem::blocks_scan_mode(); }
    bool is_scan_running() override { return AcquireSystem::is_scan_running(); }
    void set_tvn_x_system_sample(int stopped) override {
        if (AcquireSystem* s = get_acquire_system())
            s->set_tvn_x_system_sample(stopped != 0);
    }
    bool is_scan_mode() override { return ::is_scan_mode(); }
    // The packed depth the record at the new scale publishes, set with the scale: a depth the
    // medium cannot keep refuses the scale change with it, and the record sets the same again.
    void follow_record_depth(int ch) override {
        AcquireSystem* s = get_acquire_system();
        // Only the analog channels' records set the depth; a stopped acquisition keeps the record
        // it shows, and that record's depth.
        if (!s || !c() || ch < 0 || ch > 3 || c()->get_acq_status() == ACQ_STATUS_STOP)
            return;
        XControl* x = get_x_controller();
        if (!x || !c()->get_model(ch))
            return;
        // A scan records the scale's depth. Otherwise a layout published at this scale is the
        // record's own (a start passes through states whose computed depth is not the record's);
        // another scale's record has the depth its layout at the new scale gives.
        const int index = x->get_scale_index(ch, false);
        const DATA_ZOOM_INFO published = c()->published_source_info(ch);
        std::int64_t points = 0;
        if (::is_scan_mode()) {
            points = s->get_acquire_depth(index);
        } else if (published.ScaleTime == get_scale_table_time(index)) {
            points = published.Right - published.Left;
        } else {
            DATA_ZOOM_INFO info;
            s->calculate_ddr_data_info(ch, &info, 1, false);
            points = info.Right - info.Left;
        }
        c()->set_memory_pkg_depth(static_cast<std::uint32_t>(std::max<std::int64_t>(0, points)), true);
    }
    int get_acq_status() override { return c() ? c()->get_acq_status() : 0; }
    int get_acq_mode() override { return c() ? c()->get_acq_mode() : 0; }
    void set_acq_mode(int mode, bool notify) override {
        if (c())
            c()->set_acq_mode(mode, notify);
    }
    bool is_roll_data() override { return c() && c()->is_roll_data(); }
    bool get_source_info(int ch, DATA_ZOOM_INFO* out) override { return copy_published_source_info(ch, out); }
    // The timebase's scale and zoom checks run on the UI thread too: they read the display
    // mappings as the pipeline published them, never its own copies mid-rewrite.
    bool get_main_data_info(int ch, DATA_ZOOM_INFO* out) override {
        if (!c() || !out || !c()->get_model(ch))
            return false;
        *out = c()->published_main_data_info(ch);
        return true;
    }
    bool get_zoom_disp_info(int ch, DATA_ZOOM_INFO* out) override {
        if (!c() || !out || !c()->get_model(ch))
            return false;
        *out = c()->published_zoom_disp_info(ch);
        return true;
    }
    // The scale the channel's record was taken at. A channel that holds no record (none taken
    // since it was opened, or cleared since) has no such scale: the index its model starts with
    // or keeps from a record gone is none, and read as one it held the zoom at the fastest scale.
    int get_data_xscale_index(int ch, bool zoom) override {
        const AcquireModel* m = c() ? c()->get_model(ch) : nullptr;
        return m && m->data_valid ? m->record(zoom).data_xscale_index : Base::get_data_xscale_index(ch, zoom);
    }

  private:
    static AcquireControl* c() { return get_acquire_controller(); }
};

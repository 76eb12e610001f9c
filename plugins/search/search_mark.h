#pragma once
// The results of the waveform search. After the FPGA's search engine has scanned the stored
// record, the events arrive as 20-byte records through the decoder FIFO (stream 12); the
// store reads and checks them and keeps two trees of nodes: the total list (the whole
// record) and the on-screen list (what the main waveform area shows), from which it draws
// one mark per event.
//
// A node covers a span of record indexes and is read with a segment width (its interval):
// the engine returns at most one record per segment, carrying the running event number of
// the read, so any node is read as at most about 1000 records. Splitting a node makes one
// child per segment that holds an event; a child whose segment holds more events than its
// record is flagged (more, count) and is read in finer segments when opened.
//
// Threads: the passes and the drawing run on the acquisition thread under "mtxMainThread";
// the whole-record read (exports, remote queries) takes "mtxMainThread" itself, since it
// programs the same engine registers. Readers get the root handles by copy; a pass builds
// new trees and swaps them in, so a tree a reader holds is never changed under it.
#include "core/hardware/DATA_ZOOM_INFO.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class hw_interface;
class kel_search_control;
class wave_canvas;
struct canvas_window_info;

#pragma pack(push, 1)
// One event as the engine delivers it (little-endian): marker AA A5 5A, a code byte the
// search does not use, start, event number (from 1 within one read; 0 is invalid), a data
// word the search does not use, end. After reading, start and end are record indexes and the
// number counts over the node's parent.
struct search_record {
    std::uint8_t marker[3];
    std::uint8_t code;
    std::int32_t start;
    std::uint32_t number;
    std::uint32_t data;
    std::int32_t end;
};
#pragma pack(pop)
static_assert(sizeof(search_record) == 20, "the engine's record is 20 bytes");

struct kas_search_list_t {
    std::uint8_t more = 0;       // the segment holds more events than the record list shows
    std::uint8_t expanded = 0;   // opened in the event list
    std::uint8_t flag = 0;       // kept for the event list
    std::int32_t level = 0;      // 0 a root, parent's + 1 a child
    std::uint32_t interval = 1;  // segment width of the read, samples
    std::int64_t start = 0;      // first record index of the span
    std::int64_t end = 0;        // end of the span
    std::int32_t count = 0;      // event count when more is 1
    std::vector<std::shared_ptr<kas_search_list_t>> children;
    std::vector<search_record> events;
};
using search_node = std::shared_ptr<kas_search_list_t>;

class search_mark {
public:
    // Null arguments: the process's control and register operations (looked up at each use).
    explicit search_mark(kel_search_control* control = nullptr, hw_interface* hw = nullptr);
    search_mark(const search_mark&) = delete;
    search_mark& operator=(const search_mark&) = delete;

    // The process's store, made by create() at start-up (null before).
    static search_mark* get_instance();
    static search_mark* create();

    search_node get_total_list() const;
    search_node get_display_list() const;
    void set_current_event(std::int32_t start) { current_event_ = start; }
    std::int32_t get_current_event() const { return current_event_; }

    // One search pass: 0 when it ran, -1 when the search cannot run now ("search_list" 0).
    int refresh();
    // Every event of the whole record, in order; 0.
    int load_total_search_data(std::vector<search_record>& out);
    // Reads a node's events again; with split, builds its children.
    void load_search_data(kas_search_list_t& node, bool split);
    void update_disp_search();
    // Selects the search engine and writes its thresholds and condition again: the engine's
    // parameter registers are shared with the decode buses, whose passes run between the
    // search's own (a bus's source word would otherwise become the search source).
    void program_engine();
    // The marks of the on-screen list in the main area (zoom false) or the zoom area.
    void display_search_mark(wave_canvas* target, const canvas_window_info& area, bool zoom);
    // Drains the FIFO; records shifted by `a` and numbered from `base`, ending at most at b.
    int read_data(std::uint32_t base, std::vector<search_record>& out, std::int64_t a, std::int64_t b);
    int get_search_source(int bus) const;
    // 1 when a pass may run, else -1.
    int check_search() const;
    bool get_display_window(int source, std::int64_t* first, std::int64_t* last) const;
    bool update_ddr_info(int source, bool zoom);
    // Time of a record index relative to the trigger, ps, from the current channel's record.
    double event_time(std::int64_t index) const;

    // The checked records of a raw FIFO stream: a record passes with the marker, end >= start,
    // end <= limit and a number other than 0; anything else costs one byte and the scan goes
    // on at the next byte.
    static void parse_records(const std::uint8_t* bytes, std::size_t n, std::int64_t a, std::int64_t limit,
                              std::uint32_t base, std::vector<search_record>& out);
    // One child per segment of the node's interval that holds an event, with their counts.
    static void build_children(kas_search_list_t& node);

    const DATA_ZOOM_INFO& record_info() const { return record_; }
    const DATA_ZOOM_INFO& display_info() const { return display_; }

private:
    kel_search_control* control() const;
    hw_interface* hw() const;
    std::int64_t read_offset(int source, std::int64_t start) const;
    std::int64_t read_depth() const;
    search_node swap_display(search_node node);

    kel_search_control* control_;
    hw_interface* hw_;
    std::int32_t cache_first_ = 0;
    std::int32_t cache_last_ = 0;
    mutable std::mutex roots_mtx_;  // leaf lock of the two root handles
    search_node total_;
    search_node display_list_;
    DATA_ZOOM_INFO record_;
    DATA_ZOOM_INFO display_;
    std::int32_t current_event_ = 0;
    int source_ = 0;
};

// The whole record's event rows for the exports and the remote event block: every event but
// a trailing one that repeats the previous event number.
std::vector<search_record> search_export_events(const std::vector<search_record>& events);

// The search marks' overlay of the analog waveform windows (the process's store), filled whole.
struct WaveOverlay;
WaveOverlay search_wave_overlay();

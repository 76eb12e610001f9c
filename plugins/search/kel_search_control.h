#pragma once
// The one entry point of the waveform search settings: the search windows, the remote
// ":SEARch" commands, the engine synchronisation and the exports read and change the search
// through it. It owns the settings model. The search runs on decode bus 4 (DecodeControl's
// entry 4): its switch, source lines and thresholds are that entry's; the cells here add the
// condition.
//
// Setters write their cell (clamping, persistence and the refresh of bound views belong to
// the cell) and then mark the hardware commands of the row in search_cell_list.h. No lock of
// its own: cell access takes the cell lock; callers of multi-step operations (copies,
// centring) hold "mtxMainThread" as the remote commands do, or run on the acquisition thread.
#include "plugins/search/SearchLinks.h"
#include "plugins/search/kel_search_model.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class DecodeControl;
class TriggerControl;
class kel_obj;
class search_mark;

constexpr int SEARCH_CMD = 35;
constexpr int SEARCH_CMD_DECODE = 32;
constexpr int SEARCH_BUS = 4;

enum SearchType : std::uint8_t {
    SEARCH_EDGE = 0,
    SEARCH_PULSE_WIDTH = 1,
    SEARCH_SLOPE = 2,
    SEARCH_RUNT = 3,
    SEARCH_WINDOW = 4,
    SEARCH_DELAY = 5,
    SEARCH_TIMEOUT = 6,
    SEARCH_DURATION = 7,
    SEARCH_SETUPHOLD = 8,
    SEARCH_NTH_EDGE = 9,
    SEARCH_PATTERN = 10,
    SEARCH_TYPE_LAST = 10,
};

// Counts of the time cells: 1.6 ns for pulse width and slope, 6.4 ns for the others.
constexpr double SEARCH_FINE_NS = 1.6;
constexpr double SEARCH_COARSE_NS = 6.4;

class kel_search_control {
public:
    using PushFn = std::function<bool(int id)>;

    // push null: the program's hardware command queue.
    explicit kel_search_control(PushFn push = nullptr);
    ~kel_search_control();
    kel_search_control(const kel_search_control&) = delete;
    kel_search_control& operator=(const kel_search_control&) = delete;

    // The process's control (null before search_control_init).
    static kel_search_control* instance();

    kel_search_model& model() { return *model_; }
    void set_links(const SearchLinks& links) { links_ = links; }
    const SearchLinks& links() const { return links_; }
    void set_picture_links(const SearchPictureLinks& links) { picture_links_ = links; }
    const SearchPictureLinks& picture_links() const { return picture_links_; }
    // The decode and trigger controllers used (null: the process's).
    void set_decode_control(DecodeControl* dc) { decode_ = dc; }
    void set_trigger_control(TriggerControl* tc) { trigger_ = tc; }
    DecodeControl* decode() const;
    TriggerControl* trigger() const;
    // The event store used for centring and exports (null: the process's).
    void set_mark(search_mark* mark) { mark_ = mark; }
    search_mark* mark() const;

    // ------------------------------------------------------------------ accessors
#define SEARCH_CTL_S(id, T, def, mn, mx, push)                                                   \
    T get_##id() const;                                                                          \
    bool set_##id(T value, bool notify);
#define SEARCH_CTL_T(id, n)                                                                      \
    std::string get_##id() const;                                                                \
    int get_##id(char* buffer, std::uint32_t length) const;                                      \
    bool set_##id(const char* text, std::uint32_t length, bool notify);
#define SEARCH_CTL_W(id, push)                                                                   \
    std::uint64_t get_##id(int index) const;                                                     \
    bool set_##id(int index, std::uint64_t value, bool notify);
#define SEARCH_CTL_C(id, push)                                                                   \
    bool get_##id(std::uint8_t* buffer, std::uint32_t length) const;                             \
    bool set_##id(const std::uint8_t* buffer, std::uint32_t length, bool notify);
#define SEARCH_CTL_OBS(id, ...)                                                                  \
    int bind_##id(kel_obj* obj);                                                                 \
    int unbind_##id(kel_obj* obj);
    SEARCH_CELLS(SEARCH_CTL_S, SEARCH_CTL_T, SEARCH_CTL_W, SEARCH_CTL_C)
    SEARCH_CELLS(SEARCH_CTL_OBS, SEARCH_CTL_OBS, SEARCH_CTL_OBS, SEARCH_CTL_OBS)
#undef SEARCH_CTL_S
#undef SEARCH_CTL_T
#undef SEARCH_CTL_W
#undef SEARCH_CTL_C
#undef SEARCH_CTL_OBS

    // ------------------------------------------------------------------ operations
    // The current type's condition into trigger set 0, and back into the search cells and
    // the bus-4 lines; types above 10 change nothing.
    void copy_to_trigger();
    void copy_from_trigger();
    // Both bus-4 lines usable: an analog source displayed or a digital one active.
    bool check_sources() const;
    bool source_usable(int source) const;
    // Channel 1's record sample rate in 10^9 samples per second, as the formatter shows it.
    double get_sample_rate() const;
    // The time of a record index relative to the trigger, as text ("-1.250000us").
    std::string get_event_time_text(std::int64_t index) const;

    // Centres the time base on the event at a record index and zooms around it.
    void set_mark_center(std::int32_t index);
    // Queues "set_zoom_time": the zoom window from the stored times when the task runs.
    void task_register();
    double zoom_left_time() const { return zoom_left_; }
    double zoom_right_time() const { return zoom_right_; }
    double event_count() const { return event_count_; }

    // The export of the search result (kel_search_export.cpp): 0 saved, -1 otherwise.
    int save_search_list();
    int save_file_csv(const std::string& dir, const std::string& name);
    int save_file_html(const std::string& dir, const std::string& name);
    int save_file_pdf(const std::string& dir, const std::string& name);
    // The rows of the total list that an export writes.
    struct ExportRow {
        std::string number;
        std::string time;
    };
    std::vector<ExportRow> export_rows();
    // Where the HTML and PDF exports take their screen picture from.
    static constexpr const char* kPicturePath = "/mnt/search.png";

private:
    void push(int id) const;
    // The commands a setter of that row kind marks (search_cell_list.h).
    void push_after(int kind) const;
    bool set_width(DataCellIO<unsigned char>* cell, int index, std::uint64_t value, bool notify);
    static std::uint64_t width_of(DataCellIO<unsigned char>* cell, int index);

    std::unique_ptr<kel_search_model> model_;
    PushFn push_;
    SearchLinks links_;
    SearchPictureLinks picture_links_;
    DecodeControl* decode_ = nullptr;
    TriggerControl* trigger_ = nullptr;
    search_mark* mark_ = nullptr;
    std::uint32_t export_rows_ = 0;
    double zoom_left_ = 0;
    double zoom_right_ = 0;
    double event_count_ = 0;
};

// Creates the process's control with its cells (once, before the settings load); 1.
int search_control_init();

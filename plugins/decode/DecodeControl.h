#pragma once
// The one entry point through which the rest of the instrument reads and changes decode
// settings: the decode windows and event lists, the bus and search commands of the remote
// interface, the search engine, the main screen, the vertical controller and the decoder's
// own read-out and synchronisation. It owns the settings model (DecodeModel). A setter writes
// its cell (range, persistence and the refresh of bound views belong to the cell) and then
// marks the hardware command the decoder depends on (31 after a type change, 32 after a
// decoder setting, 35 after a search-engine setting, 26 after a bus is switched), whether or
// not the value changed; the acquisition thread later programs the FPGA from the cells.
//
// Per-bus accessors take the bus (0..3), per-entry ones the entry (0..4, 4 is the search
// engine). An index outside these is refused: reads 0, writes false and nothing pushed, bind
// and unbind -1. No lock of its own: every cell access takes the cell lock, and operations
// that touch several cells are sequences of such accesses.
#include "plugins/decode/DecodeLinks.h"
#include "plugins/decode/DecodeModel.h"
#include "core/hardware/hw_command_table.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

class TriggerControl;
class kel_obj;
struct LogicValue;

constexpr int DECODE_PROMPT_LIMIT = 49;  // "MSG_WARNING_LIMIT"

class DecodeControl {
public:
    // Marks one hardware command slot; the program's queue unless a test gives its own.
    using PushFn = std::function<bool(int id)>;

    explicit DecodeControl(PushFn push = nullptr);
    // A controller answering through links kept elsewhere (the process's decode_links and
    // decode_search_links).
    DecodeControl(PushFn push, DecodeLinks* shared, DecodeSearchLinks* shared_search);
    ~DecodeControl();
    DecodeControl(const DecodeControl&) = delete;
    DecodeControl& operator=(const DecodeControl&) = delete;

    // The process's controller (null before create_decode_control).
    static DecodeControl* instance();

    DecodeModel& model() { return *model_; }
    const DecodeModel& model() const { return *model_; }
    void set_links(const DecodeLinks& links) { *links_ = links; }
    void set_search_links(const DecodeSearchLinks& links) { *search_links_ = links; }
    // Replaces where commands are marked (null: the program's queue).
    void set_push(PushFn push) { push_ = std::move(push); }
    const DecodeLinks& links() const { return *links_; }
    const DecodeSearchLinks& search_links() const { return *search_links_; }
    // The trigger controller the copy-from-trigger reads (null: the process's).
    void set_trigger_control(TriggerControl* tc) { trigger_ = tc; }

    // ---------------------------------------------------------------- per-bus cells
#define DCD_CTL_S(ctl, model, name, T, mn, mx, def, st, push)                                    \
    T get_##ctl(int bus) const;                                                                  \
    bool set_##ctl(int bus, T value, bool notify);
#define DCD_CTL_B(ctl, model, name, n, push)                                                     \
    std::array<std::uint8_t, n> get_##ctl(int bus) const;                                        \
    bool set_##ctl(int bus, const std::uint8_t* bytes, std::uint32_t length, bool notify);
#define DCD_CTL_OBS(ctl, model, ...)                                                             \
    int bind_##ctl(int bus, kel_obj* obj);                                                       \
    int unbind_##ctl(int bus, kel_obj* obj);
    DECODE_BUS_CELLS(DCD_CTL_S, DCD_CTL_B)
    DECODE_BUS_CELLS(DCD_CTL_OBS, DCD_CTL_OBS)
#undef DCD_CTL_S
#undef DCD_CTL_B
#undef DCD_CTL_OBS

    // Rate getters for the decoder's bit-period registers (a second getter of the cell).
    double get_uart_rate_value(int bus) const;
    double get_can_fd_rate_value(int bus) const;
    double get_can_fd_fd_rate_value(int bus) const;
    double get_lin_rate_value(int bus) const;
    double get_flexray_rate_value(int bus) const;
    // Twice the ARINC 429 bit rate.
    double get_arinc429_rate_value(int bus) const;

    // ---------------------------------------------------------------- global cells
#define DCD_CTL_G(id, name, T, mn, mx, def, st)                                                  \
    T get_##id() const;                                                                          \
    bool set_##id(T value, bool notify);                                                         \
    int bind_##id(kel_obj* obj);                                                                 \
    int unbind_##id(kel_obj* obj);
    DECODE_GLOBAL_SCALARS(DCD_CTL_G)
#undef DCD_CTL_G
    std::string get_event_list_file_path() const;
    bool set_event_list_file_path(const char* text, std::uint32_t length, bool notify);
    int bind_event_list_file_path(kel_obj* obj);
    int unbind_event_list_file_path(kel_obj* obj);
    std::string get_event_list_save_location() const;
    bool set_event_list_save_location(const char* text, std::uint32_t length, bool notify);
    int bind_event_list_save_location(kel_obj* obj);
    int unbind_event_list_save_location(kel_obj* obj);

    // ---------------------------------------------------------------- entry cells
    eDecodeSwitch get_bus_switch(int entry) const;
    int bind_bus_switch(int entry, kel_obj* obj);
    int unbind_bus_switch(int entry, kel_obj* obj);
    // Switching off also switches the entry's event list off; pushes 32 (35 for the search
    // engine) when switching on, and 26 either way.
    bool set_decode_bus_switch(int entry, bool on, bool notify);
    std::uint8_t get_decode_list(int entry) const;
    bool set_decode_list(int entry, std::uint8_t value, bool notify);
    int bind_decode_list(int entry, kel_obj* obj);
    int unbind_decode_list(int entry, kel_obj* obj);
    eDecodeSwitch get_event_list_switch(int entry) const;
    bool set_event_list_switch(int entry, eDecodeSwitch value, bool notify);
    int bind_event_list_switch(int entry, kel_obj* obj);
    int unbind_event_list_switch(int entry, kel_obj* obj);

    std::uint8_t get_decode_src(int entry, int line) const;
    // Buses 0..3 push 32. The search engine (4) pushes 35 and never leaves its two lines on
    // one source: the displaced line moves to CH1, or to CH2 when the new source is CH1.
    bool set_decode_src(int entry, int line, std::uint8_t source, bool notify);
    int bind_decode_src(int entry, kel_obj* obj);
    int unbind_decode_src(int entry, kel_obj* obj);
    // CH1..CH4 into lines 0..3 of buses 0..3 (the default setup's last step).
    void reset_decode_src();

    // ---------------------------------------------------------------- bus queries
    // Signal lines of the bus's protocol (I2C 2, SPI 3, I2S 4, I3C 2, others 1); for the
    // search engine 2 with search types 5 and 8, else 1.
    int get_line_count(int bus) const;
    // MIL-STD-1553 and ARINC 429; for the search engine types 2 to 4.
    bool is_dual_threshold(int bus) const;
    // The first line source that can deliver data (digital while the logic analyzer is on,
    // analog while its channel is on); 0 without one.
    std::uint8_t get_active_source(int bus) const;

    // ---------------------------------------------------------------- thresholds
    // Positions are 500 units per division from the channel's zero line (level 0 the upper,
    // level 1 the lower threshold).
    std::int16_t get_decode_level(int ch, int level) const;
    int bind_decode_level(int ch, kel_obj* obj);
    int unbind_decode_level(int ch, kel_obj* obj);
    // The position limited so that position + zero line stays within +-2000 (the screen);
    // prompt 49 when it had to be limited.
    int clamp_decode_level_position(int ch, int position) const;
    // Keeps level 0 at or above level 1, refreshes both voltages and pushes 32.
    bool set_bus_position(int ch, int level, int position, bool notify);
    bool set_bus_pos(int ch, int level, int position, bool notify);
    void adjust_position(int ch, int level, int delta);
    // One knob step is one pixel row: 500 / 53 position units.
    void adjust_position_steps(int ch, int level, int steps);
    // After a change of volts per division: the positions follow the stored voltages.
    void update_level_by_scale(int ch);
    double get_dcd_voltage(int ch, int level, LogicValue* out) const;
    void bus_calc_voltage(int ch, int level, double* volts) const;
    int get_voltage_str(int ch, int level, char* text, int size) const;

    // ---------------------------------------------------------------- actions
    // The copy-from-trigger action: sources, thresholds and protocol cells of the edited bus
    // from trigger set 0.
    void copy_trigger_settings();
    // Centres the display on a decoded frame (sample numbers of the record) and zooms onto it.
    void set_frame_center(long start, long end);
    // Hands the stored zoom window to the long-task worker ("set_zoom_time").
    void set_zoom_time();
    double zoom_start_time() const { return zoom_start_; }
    double zoom_end_time() const { return zoom_end_; }

private:
    void push(int id) const;
    void keep_shared_alike(int bus, const char* ctl, bool notify);
    DecodeChannelState channel(int ch) const;
    void prompt(int id) const;
    bool la_active() const;
    int search_type() const;
    TriggerControl* trigger() const;

    std::unique_ptr<DecodeModel> model_;
    PushFn push_;
    DecodeLinks own_links_;
    DecodeLinks* links_ = &own_links_;
    DecodeSearchLinks own_search_links_;
    DecodeSearchLinks* search_links_ = &own_search_links_;
    TriggerControl* trigger_ = nullptr;
    double zoom_start_ = 0;
    double zoom_end_ = 0;
};

// Creates the model and the process's controller once; 1.
int create_decode_control();

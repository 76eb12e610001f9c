#pragma once
// Every setting of the serial-bus decoders as a parameter cell: the global cells, the four
// cells of each entry (decode buses 0..3 and the search engine's entry 4), the 137 cells of
// each decode bus (decode_cell_list.h) and the threshold record of each analog channel. The
// model stores and reads; the controller (DecodeControl) adds the rules and the hardware
// commands.
//
// Indexes outside the model (bus above 3, entry above 4, line above 19, channel above 3 on
// writes, a threshold record other than 0 and 1) are refused: reads give 0, writes false,
// bind and unbind -1, and nothing is touched. Remote commands accept bus numbers up to 12, so
// the refusal is what keeps them from reaching other storage. Threshold reads map channels 4
// and above to channel 0.
//
// An element write (one line source, one field of a threshold record) is a read-modify-write
// of the whole cell under the cell lock, so two writers never lose each other's change.
#include "data/sys_param/DataCellIO.h"
#include "plugins/decode/decode_cell_list.h"
#include "plugins/decode/decode_enums.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class kel_obj;

constexpr int DECODE_BUS_COUNT = 4;
constexpr int DECODE_ENTRY_COUNT = 5;  // the four buses and the search engine
constexpr int DECODE_SEARCH_ENTRY = 4;
constexpr int DECODE_CHANNEL_COUNT = 4;
constexpr int DECODE_LINE_COUNT = 20;
constexpr int DECODE_LINE_RECORD = 20;  // bytes per line record; byte 0 is the source
constexpr std::uint32_t DECODE_SRC_BYTES = DECODE_LINE_COUNT * DECODE_LINE_RECORD;
constexpr std::uint32_t DECODE_LEVEL_BYTES = 16;  // two records {int16 position; 2 spare; float volts}
constexpr std::uint32_t DECODE_TEXT_BYTES = 256;  // 255 characters and the terminator
constexpr int DECODE_MODEL_CELL_COUNT = 583;
// Registered name of the event-list save location.
constexpr const char* DECODE_SAVE_LOCATION_CELL = "event_list_save_location";

// Bytes of each per-bus byte array, as DCD_BYTES_<ctl>.
#define DCD_NOP_S(...)
#define DCD_BYTES_SIZE(ctl, model, name, n, push) constexpr std::uint32_t DCD_BYTES_##ctl = n;
DECODE_BUS_CELLS(DCD_NOP_S, DCD_BYTES_SIZE)
#undef DCD_BYTES_SIZE

class DecodeModel {
public:
    DecodeModel();
    // Production never destroys the model; tests do, between simulated restarts.
    ~DecodeModel();
    DecodeModel(const DecodeModel&) = delete;
    DecodeModel& operator=(const DecodeModel&) = delete;

    static bool bus_ok(int bus) { return bus >= 0 && bus < DECODE_BUS_COUNT; }
    static bool entry_ok(int entry) { return entry >= 0 && entry < DECODE_ENTRY_COUNT; }
    static bool line_ok(int line) { return line >= 0 && line < DECODE_LINE_COUNT; }
    static bool channel_ok(int ch) { return ch >= 0 && ch < DECODE_CHANNEL_COUNT; }

    // --- per-bus cells: get_<cell>(bus), set_<cell>(bus, value, notify), bind, unbind.
    // Byte arrays: get_<cell>(bus) copies the bytes; set_<cell>(bus, bytes, length, notify)
    // takes at most the cell's size, the rest becomes zero.
#define DCD_MODEL_S(ctl, model, name, T, mn, mx, def, st, push)                                  \
    T get_##model(int bus) const;                                                                \
    bool set_##model(int bus, T value, bool notify);
#define DCD_MODEL_B(ctl, model, name, n, push)                                                   \
    std::array<std::uint8_t, n> get_##model(int bus) const;                                      \
    bool set_##model(int bus, const std::uint8_t* bytes, std::uint32_t length, bool notify);
#define DCD_MODEL_OBS(ctl, model, ...)                                                           \
    int bind_##model(int bus, kel_obj* obj);                                                     \
    int unbind_##model(int bus, kel_obj* obj);
    DECODE_BUS_CELLS(DCD_MODEL_S, DCD_MODEL_B)
    DECODE_BUS_CELLS(DCD_MODEL_OBS, DCD_MODEL_OBS)
#undef DCD_MODEL_S
#undef DCD_MODEL_B
#undef DCD_MODEL_OBS

    // --- global cells
#define DCD_MODEL_G(id, name, T, mn, mx, def, st)                                                \
    T get_##id() const;                                                                          \
    bool set_##id(T value, bool notify);                                                         \
    int bind_##id(kel_obj* obj);                                                                 \
    int unbind_##id(kel_obj* obj);
    DECODE_GLOBAL_SCALARS(DCD_MODEL_G)
#undef DCD_MODEL_G
    std::string get_event_list_file_path() const;
    bool set_event_list_file_path(const char* text, std::uint32_t length, bool notify);
    int bind_event_list_file_path(kel_obj* obj);
    int unbind_event_list_file_path(kel_obj* obj);
    std::string get_event_list_save_location() const;
    bool set_event_list_save_location(const char* text, std::uint32_t length, bool notify);
    int bind_event_list_save_location(kel_obj* obj);
    int unbind_event_list_save_location(kel_obj* obj);

    // --- entry cells (entry 0..4)
#define DCD_MODEL_E(id, name, T, mn, mx, def, st)                                                \
    T get_##id(int entry) const;                                                                 \
    bool set_##id(int entry, T value, bool notify);                                              \
    int bind_##id(int entry, kel_obj* obj);                                                      \
    int unbind_##id(int entry, kel_obj* obj);
    DECODE_ENTRY_SCALARS(DCD_MODEL_E)
#undef DCD_MODEL_E
    // Source of a signal line (byte 0 of its line record).
    std::uint8_t get_decode_src(int entry, int line) const;
    bool set_decode_src(int entry, int line, std::uint8_t source, bool notify);
    int bind_decode_src(int entry, kel_obj* obj);
    int unbind_decode_src(int entry, kel_obj* obj);
    // The whole 400 bytes of an entry's line records (zeros for a bad entry).
    std::array<std::uint8_t, DECODE_SRC_BYTES> get_decode_src_bytes(int entry) const;

    // --- threshold records of the analog channels (which: 0 upper, 1 lower)
    std::int16_t get_decode_level_code(int ch, int which) const;
    double get_decode_level_volts(int ch, int which) const;
    bool set_decode_level_code(int ch, int which, std::int16_t position, bool notify);
    bool set_decode_level_volts(int ch, int which, float volts, bool notify);
    int bind_decode_level(int ch, kel_obj* obj);
    int unbind_decode_level(int ch, kel_obj* obj);
    // The probe factor of the channel when its threshold voltages were last stored (0: not
    // known, as in a store from before it was kept).
    double get_decode_level_probe(int ch) const;
    bool set_decode_level_probe(int ch, double factor, bool notify);

    // Every cell in creation order.
    const std::vector<DataCellBase*>& cells() const { return created_; }

private:
    struct BusValues {
#define DCD_VAL_S(ctl, model, name, T, mn, mx, def, st, push) T model;
#define DCD_VAL_B(ctl, model, name, n, push) std::uint8_t model[n];
        DECODE_BUS_CELLS(DCD_VAL_S, DCD_VAL_B)
#undef DCD_VAL_S
#undef DCD_VAL_B
    };
    struct BusCells {
#define DCD_PTR_S(ctl, model, name, T, mn, mx, def, st, push) DataCellIO<T>* model = nullptr;
#define DCD_PTR_B(ctl, model, name, n, push) DataCellIO<std::uint8_t>* model = nullptr;
        DECODE_BUS_CELLS(DCD_PTR_S, DCD_PTR_B)
#undef DCD_PTR_S
#undef DCD_PTR_B
    };
    struct GlobalValues {
#define DCD_GVAL(id, name, T, mn, mx, def, st) T id;
        DECODE_GLOBAL_SCALARS(DCD_GVAL)
#undef DCD_GVAL
        char event_list_file_path[DECODE_TEXT_BYTES];
        char event_list_save_location[DECODE_TEXT_BYTES];
    };
    struct GlobalCells {
#define DCD_GPTR(id, name, T, mn, mx, def, st) DataCellIO<T>* id = nullptr;
        DECODE_GLOBAL_SCALARS(DCD_GPTR)
#undef DCD_GPTR
        DataCellIO<char>* event_list_file_path = nullptr;
        DataCellIO<char>* event_list_save_location = nullptr;
    };
    struct EntryValues {
#define DCD_EVAL(id, name, T, mn, mx, def, st) T id;
        DECODE_ENTRY_SCALARS(DCD_EVAL)
#undef DCD_EVAL
        std::uint8_t reserved;
        std::uint8_t decode_src[DECODE_SRC_BYTES];
    };
    struct EntryCells {
#define DCD_EPTR(id, name, T, mn, mx, def, st) DataCellIO<T>* id = nullptr;
        DECODE_ENTRY_SCALARS(DCD_EPTR)
#undef DCD_EPTR
        DataCellIO<std::uint8_t>* decode_src = nullptr;
    };

    template <typename C>
    C* keep(C* cell) {
        owned_.emplace_back(cell);
        created_.push_back(cell);
        return cell;
    }
    void create_globals();
    void create_entry(int entry);
    void create_bus(int bus);
    void create_level(int ch);
    template <typename F>
    bool edit_level(int ch, int which, bool notify, F edit);

    BusCells bus_[DECODE_BUS_COUNT];
    GlobalCells global_;
    EntryCells entry_[DECODE_ENTRY_COUNT];
    DataCellIO<std::uint8_t>* level_[DECODE_CHANNEL_COUNT] = {};
    DataCellIO<double>* level_probe_[DECODE_CHANNEL_COUNT] = {};
    std::unique_ptr<BusValues[]> bus_values_;
    std::unique_ptr<GlobalValues> global_values_;
    std::unique_ptr<EntryValues[]> entry_values_;
    std::uint8_t level_values_[DECODE_CHANNEL_COUNT][DECODE_LEVEL_BYTES] = {};
    double level_probe_values_[DECODE_CHANNEL_COUNT] = {};
    std::vector<std::unique_ptr<DataCellBase>> owned_;
    std::vector<DataCellBase*> created_;
};

// Byte offsets inside one 8-byte threshold record.
constexpr std::uint32_t DECODE_LEVEL_RECORD = 8;
constexpr std::uint32_t DECODE_LEVEL_OFF_POSITION = 0;
constexpr std::uint32_t DECODE_LEVEL_OFF_VOLTS = 4;

#pragma once
// Every trigger setting of the instrument as a parameter cell: four per-trigger sets (only
// set 0 reaches the hardware), two area-trigger zones and the shared set with the source list
// and the cells of every trigger type. The model stores and reads; it pushes no hardware
// command (TriggerControl does) and has no rules beyond the cells' own.
//
// Reads are the cells' guarded reads (a stored value outside the range reads as the default
// and stays stored). Writes of one element of an array cell (a source row, a field of the
// source list, one bound of a time-width pair) are read-modify-write sequences done under the
// cell lock, so concurrent element writes from the UI, remote and acquisition threads never
// lose each other's updates.
#include "data/sys_param/DataCellIO.h"
#include "core/trigger/TriggerAreaMode.h"
#include "core/trigger/TriggerSrcInfo.h"
#include "core/trigger/trigger_cell_list.h"
#include "core/trigger/trigger_push.h"

#include <cstdint>
#include <memory>
#include <vector>

class kel_obj;

constexpr int TRIG_SET_COUNT = 4;
constexpr int TRIG_AREA_COUNT = 2;
// Largest count the 32-bit time registers can hold; pair elements are kept within it.
constexpr std::uint64_t TRIG_TIME_COUNT_MAX = 0xFFFFFFFFull;
// File of the SPI data mask: it shares its cell name with the SPI data pattern.
constexpr const char* TRIG_SPI_MASK_FILE = "spi_mosi_data_mask";
// The frame mode repeats the bit order's name; setup files keep it under this one.
constexpr const char* TRIG_SPI_FRAME_MODE_NAME = "spi_frame_mode";

// Cell pointers of one per-trigger set.
struct TrigSetCells {
#define TRIG_SET_PTR(id, name, T, mn, mx, def, push) DataCellIO<T>* id = nullptr;
    TRIG_SET_SCALARS(TRIG_SET_PTR)
#undef TRIG_SET_PTR
    DataCellIO<std::uint64_t>* trigger_timewidth = nullptr;
    DataCellIO<unsigned char>* trigger_src = nullptr;
};

// Cell pointers of one area-trigger zone.
struct TrigAreaCells {
#define TRIG_AREA_PTR(id, name, T, mn, mx, def) DataCellIO<T>* id = nullptr;
    TRIG_AREA_CELLS(TRIG_AREA_PTR)
#undef TRIG_AREA_PTR
};

// Cell pointers of the shared set.
struct ShareDataIO {
#define TRIG_SH_S(id, name, T, mn, mx, def, st, push) DataCellIO<T>* id = nullptr;
#define TRIG_SH_P(id, name, st, push) DataCellIO<std::uint64_t>* id = nullptr;
#define TRIG_SH_B(id, name, n, st, push) DataCellIO<unsigned char>* id = nullptr;
#define TRIG_SH_C(id, name, st, push) DataCellIO<unsigned char>* id = nullptr;
#define TRIG_SH_L(id, name, st) DataCellIO<unsigned char>* id = nullptr;
    TRIG_SHARED_CELLS(TRIG_SH_S, TRIG_SH_P, TRIG_SH_B, TRIG_SH_C, TRIG_SH_L)
#undef TRIG_SH_S
#undef TRIG_SH_P
#undef TRIG_SH_B
#undef TRIG_SH_C
#undef TRIG_SH_L
};

// Byte size of each shared byte-array cell, as TRIG_BYTES_<id>.
#define TRIG_NOP_S(...)
#define TRIG_NOP_P(...)
#define TRIG_NOP_C(...)
#define TRIG_NOP_L(...)
#define TRIG_BYTES_SIZE(id, name, n, st, push) constexpr std::uint32_t TRIG_BYTES_##id = n;
TRIG_SHARED_CELLS(TRIG_NOP_S, TRIG_NOP_P, TRIG_BYTES_SIZE, TRIG_NOP_C, TRIG_NOP_L)
#undef TRIG_BYTES_SIZE

class TriggerModel {
public:
    // Creates every cell (registered by name; EEPROM cells take the next EEPROM addresses).
    TriggerModel();
    // Production never destroys the model; tests do, between simulated restarts.
    ~TriggerModel();
    TriggerModel(const TriggerModel&) = delete;
    TriggerModel& operator=(const TriggerModel&) = delete;

    // --- per-trigger scalar cells: trig 0..3 (others address set 0) ---
#define TRIG_SET_DECL(id, name, T, mn, mx, def, push)                                         \
    T get_##id(int trig) const;                                                                \
    bool set_##id(int trig, T value, bool notify);                                             \
    int bind_##id(int trig, kel_obj* view);                                                    \
    int unbind_##id(int trig, kel_obj* view);
    TRIG_SET_SCALARS(TRIG_SET_DECL)
#undef TRIG_SET_DECL

    // --- time-width pairs (k 0 lower, 1 upper; any other k reads 0 and writes nothing) ---
    std::uint64_t get_trig_time_width(int trig, int k) const;
    bool set_trig_time_width(int trig, int k, std::uint64_t counts, bool notify);
    int bind_trig_time_width(int trig, kel_obj* view);
    int unbind_trig_time_width(int trig, kel_obj* view);

    // --- source rows: row 0..22; a stored byte above 22 reads as source 0 ---
    std::uint8_t get_trigger_src(int trig, int row) const;
    // false (nothing written) for a row or source outside 0..22.
    bool set_trigger_src(int trig, int row, std::uint8_t src, bool notify);
    int bind_trigger_src(int trig, kel_obj* view);
    int unbind_trigger_src(int trig, kel_obj* view);

    // --- source list, addressed by the row's source ---
    std::uint8_t get_polarity(int trig, int row) const;
    std::int32_t get_position0(int trig, int row) const;
    std::int32_t get_position1(int trig, int row) const;
    float get_voltage0(int trig, int row) const;
    float get_voltage1(int trig, int row) const;
    bool set_polarity(int trig, int row, std::uint8_t polarity, bool notify);
    bool set_level_position(int trig, int row, int level, std::int32_t position, bool notify);
    bool set_voltage0(int trig, int row, float volts, bool notify);
    bool set_voltage1(int trig, int row, float volts, bool notify);
    // The position of level 0 or 1 of a source given directly (0 for src or level out of range).
    std::int32_t get_level_position(int src, int level) const;
    // Whole entry of a source (defaults for src outside 0..22).
    TriggerSrcInfo get_src_info(int src) const;
    // Observers of the whole list (all five pairs observe the same cell).
    int bind_polarity(int trig, int row, kel_obj* view);
    int unbind_polarity(int trig, int row, kel_obj* view);
    int bind_position0(int trig, int row, kel_obj* view);
    int unbind_position0(int trig, int row, kel_obj* view);
    int bind_position1(int trig, int row, kel_obj* view);
    int unbind_position1(int trig, int row, kel_obj* view);
    int bind_voltage0(int trig, int row, kel_obj* view);
    int unbind_voltage0(int trig, int row, kel_obj* view);
    int bind_voltage1(int trig, int row, kel_obj* view);
    int unbind_voltage1(int trig, int row, kel_obj* view);

    // --- area-trigger cells: zone 0..1 (others address zone 0) ---
#define TRIG_AREA_DECL(id, name, T, mn, mx, def)                                               \
    T get_##id(int zone) const;                                                                \
    bool set_##id(int zone, T value, bool notify);                                             \
    int bind_##id(int zone, kel_obj* view);                                                    \
    int unbind_##id(int zone, kel_obj* view);
    TRIG_AREA_CELLS(TRIG_AREA_DECL)
#undef TRIG_AREA_DECL

    // --- shared cells ---
    // Scalars: get_X(), set_X(value, notify). Pairs: get_X(k), set_X(k, counts, notify).
    // Byte arrays and pattern symbols: get_X(buffer, size) copies the whole cell into the
    // caller's buffer (false when it is null or smaller than the cell); set_X(bytes, length,
    // notify) takes at most the cell's size, the rest becomes zero.
#define TRIG_MS_S(id, name, T, mn, mx, def, st, push)                                          \
    T get_##id() const;                                                                        \
    bool set_##id(T value, bool notify);
#define TRIG_MS_P(id, name, st, push)                                                          \
    std::uint64_t get_##id(int k) const;                                                       \
    bool set_##id(int k, std::uint64_t counts, bool notify);
#define TRIG_MS_B(id, name, n, st, push)                                                       \
    bool get_##id(unsigned char* buffer, std::uint32_t size) const;                            \
    bool set_##id(const unsigned char* bytes, std::uint32_t length, bool notify);
#define TRIG_MS_C(id, name, st, push) TRIG_MS_B(id, name, TRIG_CODE_COUNT, st, push)
#define TRIG_MS_L(id, name, st)
#define TRIG_MS_OBS(id, ...)                                                                   \
    int bind_##id(kel_obj* view);                                                              \
    int unbind_##id(kel_obj* view);
    TRIG_SHARED_CELLS(TRIG_MS_S, TRIG_MS_P, TRIG_MS_B, TRIG_MS_C, TRIG_MS_L)
    TRIG_SHARED_CELLS(TRIG_MS_OBS, TRIG_MS_OBS, TRIG_MS_OBS, TRIG_MS_OBS, TRIG_MS_OBS)
#undef TRIG_MS_S
#undef TRIG_MS_P
#undef TRIG_MS_B
#undef TRIG_MS_C
#undef TRIG_MS_L
#undef TRIG_MS_OBS

    // The whole source list (TRIG_SRC_LIST_SIZE bytes) into a caller's buffer.
    bool get_trig_src_list(unsigned char* buffer, std::uint32_t size) const;

    // The cells themselves (for the synchronisation and for checks of the layout).
    const TrigSetCells& set_cells(int trig) const { return sets_[trig_index(trig)]; }
    const TrigAreaCells& area_cells(int zone) const { return areas_[area_index(zone)]; }
    const ShareDataIO& share() const { return share_; }
    // Every cell in creation order.
    const std::vector<DataCellBase*>& cells() const { return created_; }

private:
    struct SetValues {
#define TRIG_SET_VAL(id, name, T, mn, mx, def, push) T id;
        TRIG_SET_SCALARS(TRIG_SET_VAL)
#undef TRIG_SET_VAL
        std::uint64_t trigger_timewidth[2];
        unsigned char trigger_src[TRIG_ROW_COUNT];
    };
    struct AreaValues {
#define TRIG_AREA_VAL(id, name, T, mn, mx, def) T id;
        TRIG_AREA_CELLS(TRIG_AREA_VAL)
#undef TRIG_AREA_VAL
    };
    struct ShareValues {
#define TRIG_SV_S(id, name, T, mn, mx, def, st, push) T id;
#define TRIG_SV_P(id, name, st, push) std::uint64_t id[2];
#define TRIG_SV_B(id, name, n, st, push) unsigned char id[n];
#define TRIG_SV_C(id, name, st, push) unsigned char id[TRIG_CODE_COUNT];
#define TRIG_SV_L(id, name, st) unsigned char id[TRIG_SRC_LIST_SIZE];
        TRIG_SHARED_CELLS(TRIG_SV_S, TRIG_SV_P, TRIG_SV_B, TRIG_SV_C, TRIG_SV_L)
#undef TRIG_SV_S
#undef TRIG_SV_P
#undef TRIG_SV_B
#undef TRIG_SV_C
#undef TRIG_SV_L
    };

    static int trig_index(int trig) { return trig >= 0 && trig < TRIG_SET_COUNT ? trig : 0; }
    static int area_index(int zone) { return zone >= 0 && zone < TRIG_AREA_COUNT ? zone : 0; }
    template <typename C>
    C* keep(C* cell) {
        owned_.emplace_back(cell);
        created_.push_back(cell);
        return cell;
    }

    void create_set(int trig);
    void create_area(int zone);
    void create_shared();

    // Element operations of the array cells.
    static std::uint64_t pair_get(DataCellIO<std::uint64_t>* cell, int k);
    static bool pair_set(DataCellIO<std::uint64_t>* cell, int k, std::uint64_t counts,
                         bool notify);
    static bool bytes_get(DataCellIO<unsigned char>* cell, unsigned char* buffer,
                          std::uint32_t size);
    static bool bytes_set(DataCellIO<unsigned char>* cell, const unsigned char* bytes,
                          std::uint32_t length, bool notify);
    // The source named by a row (0 for a stored byte above 22); -1 for a row out of range.
    int row_source(int trig, int row) const;
    template <typename F>
    bool edit_list_entry(int trig, int row, bool notify, F edit);

    TrigSetCells sets_[TRIG_SET_COUNT];
    TrigAreaCells areas_[TRIG_AREA_COUNT];
    ShareDataIO share_;
    SetValues set_values_[TRIG_SET_COUNT];
    AreaValues area_values_[TRIG_AREA_COUNT];
    std::unique_ptr<ShareValues> share_values_;
    std::vector<std::unique_ptr<DataCellBase>> owned_;
    std::vector<DataCellBase*> created_;
};

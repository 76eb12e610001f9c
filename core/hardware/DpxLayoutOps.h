#pragma once
// The registers of one drawing window (normal or expanded), as eight operations in a fixed
// slot order, so that the drawing parameters program either window through one code path.
#include <cstdint>

struct DpxLayoutOps {
    void (*set_ddr_pos_gap)(std::uint32_t gap) = nullptr;                 // slot 0
    void (*set_dpx_map_gap)(std::uint32_t gap) = nullptr;                 // slot 1
    void (*set_ddr_offset)(std::uint64_t offset) = nullptr;               // slot 2
    void (*set_dpx_start_end)(int start, std::uint32_t end) = nullptr;    // slot 3
    void (*set_sample)(std::uint32_t value) = nullptr;                    // slot 4
    void (*set_interp_mode)(std::uint16_t mode) = nullptr;                // slot 5
    void (*set_insert)(std::uint32_t value) = nullptr;                    // slot 6
    void (*set_insert_remainder)(std::uint16_t value) = nullptr;          // slot 7
};

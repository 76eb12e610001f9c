#pragma once
// The decoded fields of the four decode buses. The FPGA writes one 20-byte record per field
// into its read-back FIFO; the read-out (DecodeSystem::read_decode_data) checks them, moves
// their sample positions into the coordinates of the decode source's acquired record and
// publishes them here. Record layout (identical in the FIFO and the store, little-endian):
//   0-2   marker 0xAA 0xA5 0x5A
//   3     bits 0-6 field code (its meaning per protocol: DecodeFieldValues.h), bit 7 flag
//   4-7   start: sample index of the field's first sample
//   8-11  reserved, carried along
//   12-15 data: the field's value, right-aligned
//   16-19 end: sample index of the field's last sample
// Records of a bus are in ascending time.
//
// Readers (drawing, event lists, remote queries, search) run in other threads than the
// read-out: each bus's records are published as an immutable snapshot, swapped under that
// bus's lock, so a reader keeps a complete list for as long as it holds it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#pragma pack(push, 1)
struct DecodeRecord {
    std::uint8_t marker[3];
    std::uint8_t code_flag;
    std::uint32_t start;
    std::uint8_t reserved[4];
    std::uint32_t data;
    std::uint32_t end;

    int code() const { return code_flag & 0x7F; }
    bool flag() const { return (code_flag & 0x80) != 0; }
};
#pragma pack(pop)
static_assert(sizeof(DecodeRecord) == 20, "the FIFO's record size");

constexpr std::uint8_t DECODE_MARKER[3] = {0xAA, 0xA5, 0x5A};

using DecodeRecordList = std::vector<DecodeRecord>;
using DecodeRecordSnapshot = std::shared_ptr<const DecodeRecordList>;

class DecodeRecordStore {
public:
    DecodeRecordStore();
    // The records of the last completed read-out of bus 0..3 (an empty list otherwise).
    DecodeRecordSnapshot records(int bus) const;
    void publish(int bus, DecodeRecordList list);

private:
    mutable std::array<std::mutex, 4> mtx_;
    std::array<DecodeRecordSnapshot, 4> bus_;
};

// Creates the process's store (once) and publishes it.
DecodeRecordStore* decode_bus_init();
// The store; null (with the error line) before decode_bus_init.
DecodeRecordStore* get_decode_bus();
DecodeRecordSnapshot get_bus_records(DecodeRecordStore* store, int bus);

// Parses FIFO bytes: a record is taken where the marker stands, its start is not after its
// end, its end moved by `left` does not pass `end_index`, and all its 20 bytes were read;
// elsewhere the parser steps one byte on. start and end get `left` added (32-bit
// arithmetic). Returns the number of records appended to out.
int parse_decode_records(const std::uint8_t* bytes, std::size_t total, std::uint32_t left,
                         std::int64_t end_index, DecodeRecordList* out);

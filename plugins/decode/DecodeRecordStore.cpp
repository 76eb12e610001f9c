#include "plugins/decode/DecodeRecordStore.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace {
std::atomic<DecodeRecordStore*> g_store{nullptr};
}

DecodeRecordStore::DecodeRecordStore() {
    for (auto& b : bus_)
        b = std::make_shared<const DecodeRecordList>();
}

DecodeRecordSnapshot DecodeRecordStore::records(int bus) const {
    if (bus < 0 || bus >= static_cast<int>(bus_.size()))
        return std::make_shared<const DecodeRecordList>();
    std::lock_guard<std::mutex> lock(mtx_[static_cast<std::size_t>(bus)]);
    return bus_[static_cast<std::size_t>(bus)];
}

void DecodeRecordStore::publish(int bus, DecodeRecordList list) {
    if (bus < 0 || bus >= static_cast<int>(bus_.size()))
        return;
    auto next = std::make_shared<const DecodeRecordList>(std::move(list));
    std::lock_guard<std::mutex> lock(mtx_[static_cast<std::size_t>(bus)]);
    bus_[static_cast<std::size_t>(bus)].swap(next);
}

DecodeRecordStore* decode_bus_init() {
    if (!g_store.load())
        g_store.store(new DecodeRecordStore());  // lives for the process
    return g_store.load();
}

DecodeRecordStore* get_decode_bus() {
    DecodeRecordStore* s = g_store.load();
    if (!s)
        std::printf("\033[1;31m%s %s(%d): error:decode_bus_init failed\n", __FILE__, "get_decode_bus", __LINE__);
    return s;
}

DecodeRecordSnapshot get_bus_records(DecodeRecordStore* store, int bus) {
    return store ? store->records(bus) : std::make_shared<const DecodeRecordList>();
}

int parse_decode_records(const std::uint8_t* bytes, std::size_t total, std::uint32_t left,
                         std::int64_t end_index, DecodeRecordList* out) {
    if (!bytes || !out)
        return 0;
    int kept = 0;
    std::size_t off = 0;
    while (off + sizeof(DecodeRecord) <= total) {
        DecodeRecord r;
        std::memcpy(&r, bytes + off, sizeof r);
        const bool marker = std::memcmp(r.marker, DECODE_MARKER, sizeof DECODE_MARKER) == 0;
        const std::uint32_t shifted_end = r.end + left;
        if (marker && r.start <= r.end && static_cast<std::int64_t>(shifted_end) <= end_index) {
            r.start += left;
            r.end = shifted_end;
            out->push_back(r);
            ++kept;
            off += sizeof(DecodeRecord);
        } else {
            ++off;
        }
    }
    return kept;
}

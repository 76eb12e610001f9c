#include "eeprom_region.h"

#include "DataCellBase.h"
#include "console_log.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

std::uint32_t g_next_addr = EEPROM_REGION_START;
int g_overflow = 0;
std::atomic<bool> g_layout_started{false};
std::string g_layout_text;

void report_null_device() {
    std::fprintf(stderr, "eeprom is null\r\n: %s\n", std::strerror(errno));
}

} // namespace

std::uint32_t& eeprom_next_addr() { return g_next_addr; }
int& eeprom_overflow_count() { return g_overflow; }

std::uint32_t eeprom_alloc_cell(const DataCellBase* cell, std::uint32_t* counter,
                                std::uint32_t* addr_field) {
    if (cell->storage() != CELL_STORE_EEPROM) {
        *addr_field = EEPROM_NO_ADDR;
        return EEPROM_NO_ADDR;
    }
    std::uint32_t end = *counter + cell->size();
    if (end <= EEPROM_REGION_END) {
        *addr_field = *counter;
        *counter = end;
        return end;
    }
    ++g_overflow;
    static const char stars[] =
        "******************************************************************************";
    std::printf("\r\n\r\n%s\r\n", stars);
    std::printf("ERROR: EEPROM address overflow, please check the size of the data to be "
                "saved.\r\n");
    std::printf("EEPROM ERROR:%s:addr = %d, size = %d --%d\r\n", cell->name(),
                static_cast<int>(*addr_field), static_cast<int>(cell->size()), g_overflow);
    std::printf("%s\r\n", stars);
    std::fflush(stdout);
    *addr_field = EEPROM_NO_ADDR;
    return EEPROM_NO_ADDR;
}

void eeprom_layout_md5_append(const DataCellBase* cell) {
    if (cell->storage() != CELL_STORE_EEPROM)
        return;
    if (!g_layout_started.exchange(true))
        g_layout_text.clear();
    const char* name = cell->name();
    if (!name || !*name)
        return;
    g_layout_text += name;
    g_layout_text += std::to_string(cell->size());
}

const std::string& eeprom_layout_text() { return g_layout_text; }

bool eeprom_data_check(bool* read_failed) {
    if (read_failed)
        *read_failed = true;
    ERROR_PRINT("eeprom is null\r\n");
    return false;
}

bool update_checksum() {
    ERROR_PRINT("eeprom is null\r\n");
    return false;
}

void eeprom_startup_load() {
    bool read_failed = false;
    bool match = eeprom_data_check(&read_failed);
    if (match) {
        for (auto& kv : DataCellBase::param)
            if (kv.second->storage() == CELL_STORE_EEPROM)
                kv.second->load_eeprom();
        return;
    }
    if (!read_failed)
        update_checksum();
}

bool eeprom_cell_write(std::uint32_t, const void*, std::uint32_t) {
    report_null_device();
    return false;
}

bool eeprom_cell_read(std::uint32_t, void*, std::uint32_t) {
    report_null_device();
    return false;
}

void eeprom_region_reset() {
    g_next_addr = EEPROM_REGION_START;
    g_overflow = 0;
    g_layout_started.store(false);
    g_layout_text.clear();
}

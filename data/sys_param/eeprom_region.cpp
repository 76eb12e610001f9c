#include "data/sys_param/eeprom_region.h"

#include "data/sys_param/DataCellBase.h"
#include "data/sys_param/cell_repair.h"
#include "data/sys_param/dev_eeprom.h"
#include "runtime_utils/md5.h"
#include "base/console_log.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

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

void eeprom_layout_digest(std::uint8_t out[16]) {
    osc::md5_digest(g_layout_text.data(), g_layout_text.size(), out);
}

bool eeprom_data_check(bool* read_failed) {
    if (read_failed)
        *read_failed = false;
    dev_eeprom* dev = get_dev_eeprom();
    if (!dev) {
        ERROR_PRINT("eeprom is null\r\n");
        if (read_failed)
            *read_failed = true;
        return false;
    }
    std::uint8_t stored[EEPROM_DIGEST_LEN] = {};
    if (dev->read(EEPROM_DIGEST_ADDR, stored, EEPROM_DIGEST_LEN) <= 0) {
        // Unreadable is not the same as changed: nothing may be renewed on a bus fault.
        if (read_failed)
            *read_failed = true;
        return false;
    }
    static const std::uint8_t zero[EEPROM_DIGEST_LEN] = {};
    if (std::memcmp(stored, zero, EEPROM_DIGEST_LEN) == 0)
        return false;
    std::uint8_t digest[EEPROM_DIGEST_LEN];
    eeprom_layout_digest(digest);
    return std::memcmp(stored, digest, EEPROM_DIGEST_LEN) == 0;
}

bool update_checksum() {
    dev_eeprom* dev = get_dev_eeprom();
    if (!dev) {
        ERROR_PRINT("eeprom is null\r\n");
        return false;
    }
    std::uint8_t digest[EEPROM_DIGEST_LEN];
    eeprom_layout_digest(digest);
    return dev->write(EEPROM_DIGEST_ADDR, digest, EEPROM_DIGEST_LEN) > 0;
}

void eeprom_startup_load() {
    bool read_failed = false;
    bool match = eeprom_data_check(&read_failed);
    const std::vector<DataCellBase*> all = DataCellBase::registered();
    if (match) {
        // The layout record cannot tell a cell whose own bytes were damaged: a value that no
        // setter of the cell leaves is taken for one, reported, and its default stored.
        for (DataCellBase* cell : all) {
            if (cell->storage() != CELL_STORE_EEPROM || cell->load_eeprom() != 1 || !restore_damaged_cell_value(cell))
                continue;
            const bool written = eeprom_cell_write(cell->eeprom_addr(), cell->data(), cell->size());
            if (written)
                cell->mark_stored_from_value();
            ERROR_PRINT("EEPROM setting %s holds a value it cannot take (damaged): it starts from its default%s\r\n",
                        cell->name(), written ? "" : " (the default could not be stored)");
        }
        return;
    }
    if (read_failed) {
        // Nothing is renewed on a bus fault; the settings run on their defaults.
        ERROR_PRINT("EEPROM cannot be read: every EEPROM setting starts from its default\r\n");
        return;
    }
    // A blank chip (erased or zeroed: the layout record and every cell byte alike) is a first
    // start. Any other record that does not match is an image of another layout (an older
    // program) or a damaged one, a blank record before cells that hold values included: its
    // bytes cannot be trusted, so the settings start from their defaults, and the log says so.
    std::vector<std::uint8_t> stored(EEPROM_REGION_END - EEPROM_DIGEST_ADDR);
    const bool readable = eeprom_cell_read(EEPROM_DIGEST_ADDR, stored.data(), static_cast<std::uint32_t>(stored.size()));
    const auto all_of_byte = [](const std::uint8_t* from, const std::uint8_t* to, std::uint8_t v) {
        return std::all_of(from, to, [v](std::uint8_t b) { return b == v; });
    };
    const std::uint8_t* record_end = stored.data() + EEPROM_DIGEST_LEN;
    const std::uint8_t* region_end = stored.data() + stored.size();
    const bool blank_record = all_of_byte(stored.data(), record_end, 0) || all_of_byte(stored.data(), record_end, 0xFF);
    const bool blank_cells = std::all_of(record_end, region_end,
                                         [](std::uint8_t b) { return b == 0 || b == 0xFF; });
    if (readable && !(blank_record && blank_cells))
        ERROR_PRINT("EEPROM settings do not match this program's layout (%s): every EEPROM setting starts from "
                    "its default\r\n",
                    blank_record ? "a blank layout record before stored values: a damaged image"
                                 : "an older or damaged image");
    // A new layout: every EEPROM cell's bytes are rewritten (with its default) before the
    // digest says the layout is valid, so no cell ever loads another layout's bytes.
    bool all_written = true;
    for (DataCellBase* cell : all) {
        if (cell->storage() != CELL_STORE_EEPROM || cell->eeprom_addr() == EEPROM_NO_ADDR)
            continue;
        if (eeprom_cell_write(cell->eeprom_addr(), cell->data(), cell->size()))
            cell->mark_stored_from_value();
        else
            all_written = false;
    }
    if (all_written)
        update_checksum();
}

bool eeprom_cell_write(std::uint32_t addr, const void* src, std::uint32_t len) {
    dev_eeprom* dev = get_dev_eeprom();
    if (!dev) {
        report_null_device();
        return false;
    }
    return dev->write(addr, src, len) > 0;
}

bool eeprom_cell_read(std::uint32_t addr, void* dst, std::uint32_t len) {
    dev_eeprom* dev = get_dev_eeprom();
    if (!dev) {
        report_null_device();
        return false;
    }
    return dev->read(addr, dst, len) > 0;
}

void eeprom_region_reset() {
    g_next_addr = EEPROM_REGION_START;
    g_overflow = 0;
    g_layout_started.store(false);
    g_layout_text.clear();
}

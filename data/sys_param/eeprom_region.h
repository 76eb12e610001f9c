#pragma once
// The EEPROM cell region: cells of storage kind EEPROM take addresses from 80 upwards in
// creation order; a digest of their names and sizes, kept at 64..79, tells at start-up
// whether the stored bytes still mean what the running software thinks they mean.
#include <cstdint>
#include <string>

class DataCellBase;

constexpr std::uint32_t EEPROM_DIGEST_ADDR = 64;
constexpr std::uint32_t EEPROM_DIGEST_LEN = 16;
constexpr std::uint32_t EEPROM_REGION_START = 80;
// No cell may reach past this end (the last byte of the device stays unused).
constexpr std::uint32_t EEPROM_REGION_END = 2047;

// Process-wide allocation state (created on the start-up thread only).
std::uint32_t& eeprom_next_addr();
int& eeprom_overflow_count();

// One allocation step for a cell: its address, or EEPROM_NO_ADDR with the overflow report.
std::uint32_t eeprom_alloc_cell(const DataCellBase* cell, std::uint32_t* counter,
                                std::uint32_t* addr_field);

// Adds an EEPROM cell's name and decimal size to the layout digest.
void eeprom_layout_md5_append(const DataCellBase* cell);
// The digest of the layout accumulated so far.
void eeprom_layout_digest(std::uint8_t out[16]);
// The text fed to the digest so far (names and sizes in creation order).
const std::string& eeprom_layout_text();

// True when the digest stored in the EEPROM equals the layout digest. A failed read
// sets *read_failed (a bus fault is not a layout change).
bool eeprom_data_check(bool* read_failed = nullptr);
// Writes the layout digest to the EEPROM; true when written.
bool update_checksum();

// The start-up step of the EEPROM cells: finish the digest, compare, load every
// registered EEPROM cell on a match; on a real mismatch write every EEPROM cell's
// current value and then the new digest.
void eeprom_startup_load();

// Transfers of cell bytes; false (with the report) when no device exists or the
// transfer fails.
bool eeprom_cell_write(std::uint32_t addr, const void* src, std::uint32_t len);
bool eeprom_cell_read(std::uint32_t addr, void* dst, std::uint32_t len);

// Back to the state at program start (tests simulating a restart).
void eeprom_region_reset();

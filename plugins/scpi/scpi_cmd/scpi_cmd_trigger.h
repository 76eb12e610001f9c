#pragma once
// The ":TRIGger" command group: every trigger setting as a remote command, one table row per
// command, each row a handler kind (enum, integer, real, time, source, level, bit pattern,
// no-op) with the row's own data (cell accessors, limits, tick length, source row).
#include <cstddef>
#include <cstdint>

#include "plugins/scpi/parser/scpi_types.h"

// Registers the group (once; later calls do nothing).
void scpi_cmd_trigger_register();
// The group's table (closed by an all-zero row) and its number of commands.
const scpi_cmd_entry_t* scpi_trigger_table();
int scpi_trigger_table_size();

// Bit patterns as '0', '1' and 'X' text, most significant bit first: fills capacity bytes of
// value and mask (least significant byte first; mask 1 = not compared) and returns the bytes
// the text spans, or 0 for a text without pattern characters or with more than 511.
int scpi_trigger_parse_bit_pattern(const char* text, std::uint8_t* value, std::uint8_t* mask, int capacity);
// The set side of a bit-pattern row: reads parameter slot as a string of at most text_size - 1
// characters (a longer one or a non-string pushes -222) and parses it into capacity bytes;
// the bytes the text spans, or -1 (nothing written) when it is refused. A text with a
// character other than '0', '1', 'X' or 'x' is refused without an error of its own.
int scpi_trigger_read_bit_pattern(scpi_context_t* ctx, int slot, std::size_t text_size, std::uint8_t* value,
                                  std::uint8_t* mask, int capacity);
// Writes count bytes as such text followed by "\n"; the characters written, -1 for count 0,
// 0 when an argument is missing.
int scpi_trigger_format_bit_pattern(const std::uint8_t* value, const std::uint8_t* mask, int count, char* text);

// Seconds to ticks of the four time-handler variants, and the tick length of each.
enum class scpi_trigger_timer { ticks_6_4ns, slope, pulse, holdoff };
std::uint64_t scpi_trigger_time_to_ticks(scpi_trigger_timer timer, double seconds);
double scpi_trigger_tick_ns(scpi_trigger_timer timer);

// Callback of ":TRIGger:FORCe".
int scpi_trigger_force(scpi_context_t* ctx, const scpi_cmd_entry_t* entry);

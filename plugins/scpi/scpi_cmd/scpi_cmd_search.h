#pragma once
// The ":SEARch" command group: the waveform search's mode, conditions, sources (the search
// engine's two lines on decode bus 4), levels (the source channels' decode thresholds), the
// copies between search and trigger, and the found events as one definite-length block.
#include <cstddef>
#include <string>
#include <vector>

#include "plugins/scpi/parser/scpi_types.h"

struct search_record;

// Registers the group (once; later calls do nothing).
void scpi_cmd_search_register();
const scpi_cmd_entry_t* scpi_search_table();
int scpi_search_table_size();

// Seconds to counts of the three time families (clamped, never refused).
enum class scpi_search_timer { pulse, slope, coarse };
unsigned long long scpi_search_time_to_counts(scpi_search_timer timer, double seconds);

// The event block's payload: the mode line and one row per event at its time from the
// trigger (sample time in ps, trigger sample). False, with nothing usable, when a row would
// pass `room` bytes.
bool search_event_payload(int mode, const std::vector<search_record>& events, double sample_ps,
                          long long trigger, std::size_t room, std::string* payload);

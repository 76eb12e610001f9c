#pragma once
// The statistics histogram block that the measure, counter and voltmeter groups answer:
// "#9", the nine-digit payload length, the payload
// "HISTOGRAM,count,mode count,max,min,range,mean,median,mode,deviation" and a line feed that
// the length does not count. Without statistics (switched off, no record, no sample) the two
// counts are 0 and the seven values the no-value marker.
#include "base/MeasStatistics.h"
#include "plugins/scpi/parser/scpi_types.h"

#include <string>

// The largest single-precision value: what a measured value that does not exist reads as.
constexpr double SCPI_NO_VALUE = 3.4028234663852886e38;

// The payload for a record; null stands for "no statistics".
std::string scpi_stat_histogram_payload(const osc::MeasStatistics* s);
// Writes the whole block as the command's reply; 2 (own reply), or -1 with -225 queued when
// it does not fit the reply buffer.
int scpi_stat_histogram_reply(scpi_context_t* ctx, const osc::MeasStatistics* s);
// Writes "#9", the nine digits of the payload length, the payload and one "\n" (uncounted).
int scpi_payload_block_reply(scpi_context_t* ctx, const std::string& payload);

#include "plugins/scpi/scpi_cmd/scpi_stat_block.h"

#include "plugins/scpi/parser/scpi_reply.h"

#include <cstdio>

namespace {

void append_value(std::string& out, double v) {
    char item[40];
    std::snprintf(item, sizeof item, ",%.6e", v);
    out += item;
}

} // namespace

std::string scpi_stat_histogram_payload(const osc::MeasStatistics* s) {
    std::uint64_t count = 0, mode_count = 0;
    double max = SCPI_NO_VALUE, min = SCPI_NO_VALUE, range = SCPI_NO_VALUE, mean = SCPI_NO_VALUE,
           median = SCPI_NO_VALUE, mode = SCPI_NO_VALUE, deviation = SCPI_NO_VALUE;
    if (s && s->count > 0) {
        count = static_cast<std::uint64_t>(s->count);
        // Ascending values: a strict comparison keeps the smallest of tied modes.
        for (const auto& [value, n] : s->histogram) {
            if (n > 0 && static_cast<std::uint64_t>(n) > mode_count) {
                mode_count = static_cast<std::uint64_t>(n);
                mode = value;
            }
        }
        const double half = static_cast<double>(count) * 0.5;
        double sum = 0;
        for (const auto& [value, n] : s->histogram) {
            sum += n;
            if (sum >= half) {
                median = value;
                break;
            }
        }
        max = s->max;
        min = s->min;
        range = static_cast<double>(s->max) - static_cast<double>(s->min);
        mean = s->mean;
        deviation = s->deviation;
    }
    std::string out = "HISTOGRAM," + std::to_string(count) + "," + std::to_string(mode_count);
    for (double v : {max, min, range, mean, median, mode, deviation})
        append_value(out, v);
    return out;
}

int scpi_payload_block_reply(scpi_context_t* ctx, const std::string& payload) {
    char head[16];
    std::snprintf(head, sizeof head, "#9%09zu", payload.size());
    const std::string reply = head + payload + "\n";
    // A reply that does not fit is refused whole (the write queues -225).
    return scpi_result_text(ctx, reply.data(), reply.size()) >= reply.size() ? 2 : -1;
}

int scpi_stat_histogram_reply(scpi_context_t* ctx, const osc::MeasStatistics* s) {
    return scpi_payload_block_reply(ctx, scpi_stat_histogram_payload(s));
}

// Parsing and dispatching a typical mixed program message: a choice set, a query answered
// with a unit, a set followed by a relative header with a unit suffix, and an undefined
// header. Reported as messages per second.
#include <benchmark/benchmark.h>

#include <cstring>

#include "plugins/scpi/parser/scpi_error.h"
#include "plugins/scpi/scpi_app/scpi_port.h"
#include "tests/plugins/scpi/scpi_test_table.h"
#include "plugins/scpi/parser/scpi_units.h"

static void BM_ScpiMixedMessage(benchmark::State& state) {
    scpi_test::register_tables();
    SCPI_Port port;
    port.init_context(SCPI_PORT_LAN);
    scpi_context_t* ctx = port.context();
    scpi_test::recorder().answer = scpi_test::Answer::of_double(1000.0, SCPI_UNIT_HERTZ);
    static const char msg[] = ":ACQ:TYPE AVER;:TEST:NUMB?;:CHAN1:SCAL 0.5;OFFS 10mV;:NOSUCH 1\n";
    const int len = static_cast<int>(strlen(msg));
    for (auto _ : state) {
        scpi_port_input(ctx, 0, msg, len);
        benchmark::DoNotOptimize(ctx->send_len);
        scpi_error_clear(ctx);
        scpi_test::recorder().calls.clear();
    }
    port.release();
    state.counters["messages/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ScpiMixedMessage);

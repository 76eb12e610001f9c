// *IDN? round trips over VXI-11 (device_write + device_read on one link, libtirpc client on
// loopback TCP) against a bare RPC null call on the same server: what the SCPI session and
// the two procedures add to the RPC transport itself. A query is two calls (device_write, then
// device_read), so two null calls in a row are the like-for-like floor.
#include <benchmark/benchmark.h>

#include <thread>

#include "plugins/scpi/scpi_cmd/scpi_cmd_special.h"
#include "bench/plugins/scpi/vxi11_bench_server.h"
#include "tests/plugins/scpi/vxi11/vxi11_test_client.h"

namespace {

BenchVxi11Server& server() {
    static BenchVxi11Server s(&scpi_cmd_special_register);
    return s;
}

void BM_Vxi11IdnRoundTrip(benchmark::State& state) {
    if (!server().ok) {
        state.SkipWithError("server did not start");
        return;
    }
    vxi11_test::Client c(server().server.tcp_port());
    long lid = 0;
    if (c.link("inst0", &lid) != 0) {
        state.SkipWithError("no link");
        return;
    }
    for (auto _ : state) {
        const std::string r = c.query(lid, "*IDN?");
        benchmark::DoNotOptimize(r.data());
    }
    state.SetItemsProcessed(state.iterations());
    c.unlink(lid);
}
BENCHMARK(BM_Vxi11IdnRoundTrip)->UseRealTime();

void BM_RpcNullCall(benchmark::State& state) {
    if (!server().ok) {
        state.SkipWithError("server did not start");
        return;
    }
    vxi11_test::Client c(server().server.tcp_port());
    for (auto _ : state)
        benchmark::DoNotOptimize(c.null_call());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RpcNullCall)->UseRealTime();

void BM_RpcTwoNullCalls(benchmark::State& state) {
    if (!server().ok) {
        state.SkipWithError("server did not start");
        return;
    }
    vxi11_test::Client c(server().server.tcp_port());
    for (auto _ : state) {
        benchmark::DoNotOptimize(c.null_call());
        benchmark::DoNotOptimize(c.null_call());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RpcTwoNullCalls)->UseRealTime();

} // namespace

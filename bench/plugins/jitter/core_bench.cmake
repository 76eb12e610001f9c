osc_add_bench(jitter_core_bench SOURCES core_bench.cpp LIBS osc_jitter)

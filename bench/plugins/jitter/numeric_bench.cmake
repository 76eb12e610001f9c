osc_add_bench(jitter_numeric_bench SOURCES numeric_bench.cpp LIBS osc_jitter)

# The statistics record of measured values, built as its own small library so that its
# owners (counter, voltmeter, measurement and power items) link only what they use.
add_library(osc_meas_statistics STATIC ${CMAKE_SOURCE_DIR}/talvenoxa_bsp/MeasStatistics.cpp)
target_include_directories(osc_meas_statistics PUBLIC ${CMAKE_SOURCE_DIR}/talvenoxa_bsp)
target_link_libraries(osc_meas_statistics PUBLIC osc_platform)

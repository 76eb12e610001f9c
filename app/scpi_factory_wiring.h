#pragma once
// Start-up wiring of the production command groups: their window and mode providers and the
// factory-test record behind :ID and :TEST:RESult?.
void connect_scpi_factory();
// The production commands' window and mode providers, filled whole (connect_scpi_factory puts
// them in place).
struct scpi_factory_services;
scpi_factory_services scpi_factory_program_services();

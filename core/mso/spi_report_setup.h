#pragma once
// Gives the SPI analyzer its report pictures (screen set-ups and screenshot) and the
// instrument's identity texts; a start-up step after the cursor and timebase controllers exist.
void connect_spi_report_links();

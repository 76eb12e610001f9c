#pragma once
// The report pictures the search and the SPI analyzer take, and the links that give them.
#include "plugins/search/SearchLinks.h"
#include "plugins/timing_analyze/spi_analyzer/SPI_Analyzer.h"

#include <string>
// A report's screen picture (PNG, colours as shown, no header strip) of the waveform area:
// the floating windows and dialogs are hidden while it is taken. The result of
// save_screen_image.
int save_report_screen(const std::string& path);
// The search export's screen picture, likewise.
SearchPictureLinks search_picture_links();
// Installs them in the search control; after the search system is built.
void connect_search_report_picture();
// The SPI analyzer's report links: its pictures (screen set-ups and screenshot), the language of
// their titles and the instrument's identity texts.
SpiReportLinks spi_report_links();
// Installs them; a start-up step after the cursor and timebase controllers exist.
void connect_spi_report_links();

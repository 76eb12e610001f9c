#pragma once
// The three files an event list is saved as: a CSV table, an HTML report and a PDF report,
// each holding the list's column titles and the text of every shown row. They read the
// table through a cell callback only, so they write exactly what the list shows (after its
// search filter). The reports also carry a PNG picture of the screen, written beforehand.
#include "ui/10_3_inch/decode/decode_event_rows.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct event_table_view {
    int bus = 0;                          // 0..3; files say bus + 1
    std::string title;                    // the list title
    std::string heading;                  // the HTML heading (the section's first entry)
    std::vector<std::string> columns;     // column titles
    std::vector<std::uint16_t> printed_widths;
    std::uint32_t rows = 0;               // shown rows
    std::function<kas_color_data_str_t(std::uint32_t row, std::uint16_t column)> cell;
};

// Each writes join_path(dir, name) and returns 0, or -1 when the directory is missing, the
// file (or for the reports the picture) cannot be read or written.
int write_event_csv(const std::string& dir, const std::string& name, const event_table_view& view);
int write_event_html(const std::string& dir, const std::string& name, const event_table_view& view,
                     const std::string& picture);
int write_event_pdf(const std::string& dir, const std::string& name, const event_table_view& view,
                    const std::string& picture);

// One CSV field: quoted (quotes doubled) when it holds a comma, a quote or a line break.
std::string csv_field(const std::string& text);
// Text for HTML: & < > " as entities.
std::string html_escape(const std::string& text);

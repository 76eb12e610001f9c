#include "ui/10_3_inch/timing_analyze/kel_spi_config.h"

#include "plugins/timing_analyze/spi_analyzer/SPI_Analyzer.h"
#include "widgets/kel_drop_btn_title.h"

namespace {
SPI_Analyzer& spi() { return *SPI_Analyzer::instance(); }

const analyze_drop_row kRows[] = {
    ANALYZE_DROP_ROW(spi, sck_src, true), ANALYZE_DROP_ROW(spi, cs_src, true), ANALYZE_DROP_ROW(spi, sdi_src, true),
    ANALYZE_DROP_ROW(spi, sdo_src, true), ANALYZE_DROP_ROW(spi, edge, true),
};
} // namespace

kel_spi_config::kel_spi_config(kel_obj* parent) : kel_analyze_drop_page(parent, "SPI_CONFIG", kRows, 5) {
    build_widgets();
    show_all();
}

void kel_spi_config::build_widgets() {
    drop(SCK)->set_pos(10, 20);
    drop(SCK)->update_layout();
    drop(CS)->set_pos((int16_t)(drop(SCK)->get_x2() + 20), drop(SCK)->get_y());
    drop(CS)->update_layout();
    drop(SDI)->set_pos((int16_t)(drop(CS)->get_x2() + 20), drop(SCK)->get_y());
    drop(SDO)->set_pos(drop(SCK)->get_x(), (int16_t)(drop(SCK)->get_y2() + 40));
    drop(SDO)->update_layout();
    drop(EDGE)->set_pos((int16_t)(drop(SDO)->get_x2() + 20), drop(SDO)->get_y());
}

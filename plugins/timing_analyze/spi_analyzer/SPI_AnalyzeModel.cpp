#include "plugins/timing_analyze/spi_analyzer/SPI_AnalyzeModel.h"

#include "data/sys_param/cell_factory.h"
#include "data/sys_param/cell_hooks.h"

#include <algorithm>
#include <cstring>

namespace {

bool spi_text_default(DataCellBase* cell, char* buf) {
    std::memset(buf, 0, cell->size());
    const char* t = std::strcmp(cell->name(), "spi_ana_param_name") == 0 ? "analysis-param1" : "Local";
    std::memcpy(buf, t, std::min<std::size_t>(std::strlen(t), cell->size() - 1));
    return true;
}

} // namespace

SPI_AnalyzeModel::SPI_AnalyzeModel() {
#define SPI_MODEL_MAKE(n, T, d, lo, hi)                                                          \
    n = newDataCellIO<T>(CELL_STORE_FILE, "spi_ana_" #n, &n##_value, static_cast<T>(d),          \
                         static_cast<T>(lo), static_cast<T>(hi), clamp_to_limits<T>);            \
    n##_value = static_cast<T>(d);
    SPI_ANA_SCALAR_CELLS(SPI_MODEL_MAKE)
#undef SPI_MODEL_MAKE
#define SPI_MODEL_MAKE_TEXT(n)                                                                   \
    n = newDataCellArray<char>(CELL_STORE_FILE, "spi_ana_" #n, kText, n##_text, accept_any<char>, \
                               spi_text_default);                                                \
    spi_text_default(n, n##_text);
    SPI_ANA_TEXT_CELLS(SPI_MODEL_MAKE_TEXT)
#undef SPI_MODEL_MAKE_TEXT
}

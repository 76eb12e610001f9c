#include "plugins/scpi/scpi_cmd/scpi_factory_services.h"

scpi_factory_services& get_scpi_factory_services() {
    static scpi_factory_services s;
    return s;
}

#include "scpi_special_services.h"

bool scpi_default_identity(scpi_identity* out) {
    out->manufacturer = "TAVELLO TECHNOLOGY";
    out->product = "TALVENOXA";
    out->serial.clear();
    return true;
}

scpi_special_services& scpi_services() {
    static scpi_special_services s = [] {
        scpi_special_services d;
        d.identity = scpi_default_identity;
        return d;
    }();
    return s;
}

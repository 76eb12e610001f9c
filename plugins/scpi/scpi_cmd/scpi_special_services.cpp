#include "scpi_special_services.h"

#include "system_info_control.h"

bool scpi_default_identity(scpi_identity* out) {
    const system_info_control* info = get_system_info_control();
    out->manufacturer = get_idn_manufacturer();
    if (info) {
        out->product = product_name(info);
        out->serial = info->get_serial_number();
    } else {
        // Before the product identity exists (and in programs that never create it) the
        // instrument still names itself, with the model name of an unknown serial.
        out->product = "TALVENOXA";
        out->serial.clear();
    }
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

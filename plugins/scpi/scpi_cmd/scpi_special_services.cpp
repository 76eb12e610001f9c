#include "plugins/scpi/scpi_cmd/scpi_special_services.h"

#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "core/hardware/HW_TaskManager.h"
#include "core/utils/system_info_control.h"

namespace {

bool acquisition_run() {
    AcquireControl* c = get_acquire_controller();
    if (!c)
        return false;
    c->run(ACQ_STATUS_RESET);
    hw_push_command(kHwCmdIoAndLeds);
    return true;
}

bool acquisition_stop() {
    AcquireControl* c = get_acquire_controller();
    if (!c)
        return false;
    c->stop();
    hw_push_command(kHwCmdIoAndLeds);
    return true;
}

int acquisition_status() {
    const AcquireControl* c = get_acquire_controller();
    return c ? static_cast<int>(c->get_acq_status()) : ACQ_STATUS_STOP;
}

const std::uint8_t* display_work_buffer(std::size_t* size) {
    const AcquireSystem* s = get_acquire_system();
    const std::uint8_t* image = s ? s->dpx_image() : nullptr;
    *size = image ? AcquireSystem::kDpxImageBytes : 0;
    return image;
}

} // namespace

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

scpi_special_services scpi_default_services() {
    scpi_special_services d;
    d.identity = scpi_default_identity;
    d.run = acquisition_run;
    d.stop = acquisition_stop;
    d.acq_status = acquisition_status;
    d.display_work_buffer = display_work_buffer;
    return d;
}

scpi_special_services& scpi_services() {
    static scpi_special_services s = scpi_default_services();
    return s;
}

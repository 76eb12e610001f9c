#include "plugins/scpi/scpi_cmd/scpi_special_services.h"

#include "core/acquire/AcquireControl.h"
#include "core/acquire/AcquireSystem.h"
#include "core/autoset/AutoSetControl.h"
#include "core/calibrate/cali_file_io.h"
#include "core/hardware/HW_TaskManager.h"
#include "core/mso/FactoryTest.h"
#include "core/utils/system_info_control.h"
#include "plugins/display/kel_display_control.h"
#include "usr_lib/wave_palette.h"

#include <cstring>
#include <mutex>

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

// The command handler holds no lock; the autoset takes "mtxMainThread" itself.
bool acquisition_autoset() {
    AutoSetControl* a = get_auto_set_controller();
    if (!a)
        return false;
    a->auto_set_operate();
    return true;
}

const std::uint8_t* display_work_buffer(std::size_t* size) {
    const AcquireSystem* s = get_acquire_system();
    const std::uint8_t* image = s ? s->dpx_image() : nullptr;
    *size = image ? AcquireSystem::kDpxImageBytes : 0;
    return image;
}

// The record is read and written by the sessions of both transports.
std::mutex& record_mutex() {
    static std::mutex m;
    return m;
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
    return {
        .identity = scpi_default_identity,
        .run = acquisition_run,
        .stop = acquisition_stop,
        .acq_status = acquisition_status,
        .autoset = acquisition_autoset,
        .display_work_buffer = display_work_buffer,
    };
}

scpi_special_services& scpi_services() {
    static scpi_special_services s = scpi_default_services();
    return s;
}

scpi_display_services scpi_display_program_services() {
    return {
        .color_table = [](std::uint32_t* table) {
            kel_display_control& d = kel_display_control::instance();
            const wave_palette_t* p = build_wave_palette(d.get_wave_birght(), d.get_color_temper() != 0, false, false);
            if (!p)
                return false;
            std::memcpy(table, *p, sizeof *p);
            return true;
        },
    };
}

scpi_display_services& get_scpi_display_services() {
    static scpi_display_services s;
    return s;
}

scpi_factory_record_services scpi_factory_record_program_services() {
    return {
        .get_id_card = [](std::string* out) {
            std::lock_guard<std::mutex> g(record_mutex());
            *out = FactoryTest::instance().id_card;
            return true;
        },
        // The text is kept either way; a file that could not be written is reported, since the
        // next start would not know the text.
        .set_id_card = [](const std::string& text) {
            std::lock_guard<std::mutex> g(record_mutex());
            FactoryTest::instance().id_card = text;
            return save_cali_image(FactoryTest::kIdCardPath, text.data(), text.size());
        },
        .get_test_result = [](std::string* out) {
            std::lock_guard<std::mutex> g(record_mutex());
            *out = FactoryTest::instance().selection;
            return true;
        },
    };
}

scpi_factory_record_services& get_scpi_factory_record_services() {
    static scpi_factory_record_services s;
    return s;
}

scpi_default_setup_services& get_scpi_default_setup_services() {
    static scpi_default_setup_services s;
    return s;
}

scpi_frame_file_services& get_scpi_frame_file_services() {
    static scpi_frame_file_services s;
    return s;
}

scpi_pointer_services& get_scpi_pointer_services() {
    static scpi_pointer_services s;
    return s;
}

scpi_awg_services& get_scpi_awg_services() {
    static scpi_awg_services s;
    return s;
}

scpi_awg_channel_services& get_scpi_awg_channel_services() {
    static scpi_awg_channel_services s;
    return s;
}

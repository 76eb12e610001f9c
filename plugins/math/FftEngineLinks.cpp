#include "FftEngineLinks.h"

#include "AcquireControl.h"
#include "YControl.h"
#include "HW_TaskManager.h"

#include <atomic>

namespace {
YModel* model_of(int id) {
    YControl* y = get_y_controller();
    return y ? y->get_model(id) : nullptr;
}

std::atomic<FftEngineLinks*> g_links{nullptr};
} // namespace

bool FftEngineLinks::acquisition_running() {
    AcquireControl* a = get_acquire_controller();
    return a && a->get_acq_status() != 0;
}

int FftEngineLinks::position(int id) {
    YModel* m = model_of(id);
    return m ? m->get_position() : 0;
}

int FftEngineLinks::coupling(int id) {
    YModel* m = model_of(id);
    return m ? m->get_coupling() : 0;
}

double FftEngineLinks::scale_per_div(int id) {
    YControl* y = get_y_controller();
    return y ? y->get_scale_value(id) : 0.0;
}

bool FftEngineLinks::scale_index(int id, int* out) {
    YModel* m = model_of(id);
    if (!m || !out)
        return false;
    *out = m->get_scale();
    return true;
}

void FftEngineLinks::set_scale_index(int id, int index) {
    if (YModel* m = model_of(id))
        m->set_scale(static_cast<std::int8_t>(index), true);
}

void FftEngineLinks::push_command(int id) { hw_push_command(id); }

FftEngineLinks& fft_engine_links() {
    static FftEngineLinks core_answers;
    FftEngineLinks* l = g_links.load();
    return l ? *l : core_answers;
}

void set_fft_engine_links(FftEngineLinks* links) { g_links.store(links); }

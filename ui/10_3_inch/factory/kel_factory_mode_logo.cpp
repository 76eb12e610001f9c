#include "ui/10_3_inch/factory/kel_factory_mode_logo.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <pthread.h>
#include <thread>

#include "base/ThreadNameRegistry.h"
#include "ui/10_3_inch/factory/factory_mode.h"
#include "base/global_mutexes.h"
#include "base/named_lock.h"

namespace {

constexpr auto kMovePeriod = std::chrono::seconds(5);

// Runs for the rest of the process, also while no watermark exists (it then moves nothing).
void* factory_mode_logo_tread(void*) {
    register_thread_name("factory_mode_logo_tread");
    for (;;) {
        std::this_thread::sleep_for(kMovePeriod);
        const auto [x, y] = factory_logo_position(static_cast<unsigned>(std::time(nullptr)));
        named_lock<timed_recursive_mutex> g(mtx_lvgl, "mtx_lvgl", "factory_mode_logo_tread");
        kel_factory_mode_logo::move_all(x, y);
    }
    return nullptr;
}

void start_mover_once() {
    static bool started = false;
    if (started)
        return;
    started = true;
    pthread_t t;
    if (pthread_create(&t, nullptr, factory_mode_logo_tread, nullptr) == 0)
        pthread_detach(t);
}

} // namespace

std::vector<kel_factory_mode_logo*>& kel_factory_mode_logo::list() {
    // Never destroyed: the mover thread may still look at it while the process ends.
    static auto* l = new std::vector<kel_factory_mode_logo*>();
    return *l;
}

kel_factory_mode_logo::kel_factory_mode_logo(kel_obj* parent) : kel_img(parent, kPicture) {
    set_pos(0, 0);
    list().push_back(this);
    start_mover_once();
    if (data)
        data->set_alpha(kAlpha);
    clear_flag(LV_OBJ_FLAG_CLICKABLE);
}

kel_factory_mode_logo::~kel_factory_mode_logo() {
    auto& l = list();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
}

void kel_factory_mode_logo::move_all(int x, int y) {
    for (kel_factory_mode_logo* logo : list())
        logo->set_pos(static_cast<int16_t>(x), static_cast<int16_t>(y));
}

void kel_factory_mode_logo::retire() {
    auto& l = list();
    l.erase(std::remove(l.begin(), l.end(), this), l.end());
    close();
}

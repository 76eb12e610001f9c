#include "toolkit/lv_os.h"

#include <mutex>

#include "toolkit/lv_types.h"

namespace {
std::recursive_mutex& global_lock() {
    static std::recursive_mutex m;
    return m;
}
} // namespace

void lv_lock(void) {
    global_lock().lock();
}
void lv_unlock(void) {
    global_lock().unlock();
}
int lv_lock_isr(void) {
    return global_lock().try_lock() ? LV_RES_OK : LV_RES_INV;
}

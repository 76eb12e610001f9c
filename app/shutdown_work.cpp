#include "app/shutdown_work.h"

#include "base/global_mutexes.h"
#include "core/calibrate/Calibration.h"
#include "platform/mono_clock.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_file.h"
#include "ui/10_3_inch/storage/kel_save_workers.h"

#include <chrono>
#include <cstdint>
#include <thread>

ShutdownWork program_shutdown_work() {
    return {
        .stop = [] {
            if (Calibration* c = get_calibration())
                c->stop_for_exit();
        },
        .finish = [](long wait_ms) {
            scpi_close_file_saves();
            // A save that passed the intake holds "mtxMainThread" until its request is posted.
            if (mtxMainThread.timed_lock(wait_ms))
                mtxMainThread.unlock();
            const std::int64_t end = osc::mono_ms() + wait_ms;
            while (!saves_settled()) {
                if (osc::mono_ms() > end)
                    return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            return true;
        },
    };
}

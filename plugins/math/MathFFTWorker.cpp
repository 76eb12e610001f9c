// The engine's transform worker: woken once per hand-over, it replaces the windowed record
// by its magnitudes in place.
#include "plugins/math/MathFFT.h"
#include "plugins/math/MathFFTWorkerBins.h"

#include "base/ThreadNameRegistry.h"
#include "thirdpart/fft/ne10_fft.h"

#include <cerrno>
#include <cmath>
#include <cstdio>

bool MathFFT::transform(float* x, int n) {
    if (!layer_ready_) {
        if (ne10_init() != NE10_OK) {
            std::fprintf(stderr, "Failed to initialise Ne10.\n");
            return false;
        }
        layer_ready_ = true;
    }
    if (n < 4 || !bins_->prepare(n))
        return false;
    ne10_fft_r2c_1d_float32(bins_->bins, x, bins_->cfg);
    const ne10_fft_cpx_float32_t* b = bins_->bins;
    for (int k = 0; k <= n / 2; ++k)
        x[k] = std::sqrt(b[k].r * b[k].r + b[k].i * b[k].i);
    // The lowest bin is the offset: it shows its neighbour's value. Bin 1 is a frequency like
    // any other (the fundamental of a record about one period long lies there) and keeps its
    // own magnitude.
    x[0] = x[1];
    return true;
}

void MathFFT::worker_loop() {
    register_thread_name("fft_worker_thread");
    bins_ = std::make_unique<WorkerBins>();
    for (;;) {
        while (sem_wait(&wake_) != 0 && errno == EINTR) {
        }
        if (stop_.load())
            return;
        float* x = handoff_.samples;
        if (!x)
            continue;
        const bool ok = transform(x, handoff_.length);
        {
            // Under the lock with the end of the transform: a length change in between would
            // otherwise free the slot for a record and then see this result rendered over it.
            std::lock_guard<std::mutex> g(fft_lock());
            handoff_.window_busy.store(0);
            handoff_.in_transform.store(0);
            // A record that could not be transformed is no spectrum: nothing is rendered from
            // it (nor from one of a spectrum dropped meanwhile: the render refuses its generation).
            if (ok)
                handoff_.result_ready.store(1);
            handoff_.idle.store(1);
        }
        {
            std::lock_guard<std::mutex> lk(done_mtx_);
        }
        done_cv_.notify_all();
    }
}

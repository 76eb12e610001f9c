#include "core/wave_display/FrameRing.h"

#include "platform/mono_clock.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace {

std::unique_ptr<FrameRing> g_ring;

void wait_sem(sem_t* s) {
    while (sem_wait(s) != 0 && errno == EINTR) {
    }
}

int sem_count(sem_t* s) {
    int v = 0;
    sem_getvalue(s, &v);
    return v;
}

} // namespace

FrameRing* create_frame_ring() {
    if (!g_ring)
        g_ring = std::make_unique<FrameRing>();
    return g_ring.get();
}

FrameRing* get_frame_ring() { return g_ring.get(); }

FrameRing::FrameRing() {
    sem_init(&free_, 0, 2);
    sem_init(&filled_, 0, 0);
    sem_init(&ready_, 0, 0);
    for (int i = 0; i < kNodes; ++i) {
        FrameNode& n = nodes_[i];
        n.pixels = std::make_unique<std::uint32_t[]>(std::size_t(kAllocWidth) * kAllocHeight);  // zeroed
        n.next = &nodes_[(i + 1) % kNodes];
        n.prev = &nodes_[(i + kNodes - 1) % kNodes];
    }
    write_ = &nodes_[0];
    read_ = &nodes_[kNodes - 1];
}

FrameRing::~FrameRing() {
    sem_destroy(&free_);
    sem_destroy(&filled_);
    sem_destroy(&ready_);
}

std::uint32_t* FrameRing::exchange_write_pixels(std::uint32_t* pixels) {
    std::uint32_t* old = write_->pixels.release();
    write_->pixels.reset(pixels);
    return old;
}

void FrameRing::signal_ready() {
    int v = 0;
    if (sem_getvalue(&ready_, &v) == 0 && v == 0)
        sem_post(&ready_);
}

void FrameRing::produce() {
    wait_sem(&free_);
    write_ = write_->next;
    sem_post(&filled_);
    signal_ready();
}

void FrameRing::produce_newest() {
    {
        std::lock_guard<std::mutex> l(hand_over_);
        int got;
        while ((got = sem_trywait(&free_)) != 0 && errno == EINTR) {
        }
        if (got != 0) {
            // No free slot, and the reader cannot move on meanwhile: at least one frame lies
            // between the shown one and the write frame, and the nearest of them is the newest,
            // still unseen. The write frame's block takes its place; the counts stay as they are.
            std::swap(write_->pixels, write_->prev->pixels);
            signal_ready();
            return;
        }
    }
    write_ = write_->next;
    sem_post(&filled_);
    signal_ready();
}

void FrameRing::advance_read() {
    std::lock_guard<std::mutex> l(hand_over_);
    read_ = read_.load()->next;
}

void FrameRing::consume() {
    wait_sem(&filled_);
    advance_read();
    sem_post(&free_);
}

bool FrameRing::consume_for(long timeout_ms) {
    const std::int64_t start = osc::mono_ms();
    while (sem_trywait(&filled_) != 0) {
        if (errno != EAGAIN && errno != EINTR)
            return false;
        if (osc::mono_ms() - start > timeout_ms)
            return false;
        osc::sleep_ms(1);
    }
    advance_read();
    sem_post(&free_);
    return true;
}

bool FrameRing::wait_frame_ready(long timeout_ms) {
    const std::int64_t start = osc::mono_ms();
    for (;;) {
        if (sem_trywait(&ready_) == 0)
            return true;
        if (errno != EAGAIN && errno != EINTR)
            return false;
        if (osc::mono_ms() - start > timeout_ms)
            return false;
        osc::sleep_ms(1);
    }
}

std::uint32_t* FrameRing::pixel_ptr(std::uint32_t x, std::uint32_t y) {
    if (x >= kWidth || y >= kHeight)
        return nullptr;
    return write_buffer() + std::size_t(y) * kWidth + x;
}

void FrameRing::set_pixel(std::uint32_t x, std::uint32_t y, std::uint32_t colour) {
    if (std::uint32_t* p = pixel_ptr(x, y))
        *p = colour;
}

int FrameRing::free_count() { return sem_count(&free_); }
int FrameRing::filled_count() { return sem_count(&filled_); }

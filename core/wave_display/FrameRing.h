#pragma once
// The hand-over of composed waveform frames from the acquisition thread (the one writer) to
// the display thread (the regular reader): four frame buffers in a circle with counting
// semaphores. The writer runs at most two frames ahead and never writes into a frame that is
// being shown: the node under the write pointer and the node under the read pointer are
// never counted as free or filled. A third semaphore tells screen-capture code that at least
// one frame was produced since its last wait.
//
// The wait paces a running acquisition to the screen. A writer that must not wait (a pass on
// a stopped record serving a change or a request) hands over with produce_newest instead:
// with two frames waiting, the new frame takes the place of the newer of them, which is then
// never shown. Frames still reach the screen whole and in the order they were made.
//
// Each buffer holds 1024 x 600 words; the waveform area uses the first 1000 x 424 of them, as
// 424 rows of 1000 pixels (32-bit colour 0x00RRGGBB).
#include <semaphore.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

class FrameRing {
public:
    static constexpr std::uint32_t kAllocWidth = 1024;
    static constexpr std::uint32_t kAllocHeight = 600;
    static constexpr std::uint32_t kWidth = 1000;   // used width, also the row stride
    static constexpr std::uint32_t kHeight = 424;
    static constexpr int kNodes = 4;

    struct FrameNode {
        FrameNode* next = nullptr;
        FrameNode* prev = nullptr;
        std::uint32_t width = kAllocWidth;
        std::uint32_t height = kAllocHeight;
        std::unique_ptr<std::uint32_t[]> pixels;
    };

    FrameRing();
    ~FrameRing();
    FrameRing(const FrameRing&) = delete;
    FrameRing& operator=(const FrameRing&) = delete;

    // Writer: hands the write frame over and moves on; blocks while two frames wait.
    void produce();
    // Writer: produce() that never waits. While two frames wait, the write frame's block and
    // that of the newer waiting frame change places (no copy): the reader shows the older
    // one and then this one, and the writer draws on into the dropped frame's block.
    void produce_newest();
    // Reader: takes the next filled frame (blocks until there is one) and frees a slot.
    void consume();
    // consume() that gives up after timeout_ms of the monotonic clock; false then (nothing
    // changed). For the power-off sequence, which must not hang on a stopped writer.
    bool consume_for(long timeout_ms);
    // True as soon as a frame was produced since the last successful wait; false after more
    // than timeout_ms, or when the semaphore fails.
    bool wait_frame_ready(long timeout_ms);

    std::uint32_t* write_buffer() { return write_->pixels.get(); }
    // Writer: puts pixels (kAllocWidth x kAllocHeight words from new[]) in the place of the
    // write frame's block and hands that block back, the caller's from now on: a frame
    // composed elsewhere becomes the write frame without being copied.
    std::uint32_t* exchange_write_pixels(std::uint32_t* pixels);
    // The display thread's frame. Only it reads the buffer: once it moves on, the writer draws
    // into this buffer again (screen pictures read the panel's wave plane instead).
    std::uint32_t* read_buffer() { return read_.load()->pixels.get(); }
    // Address of pixel (x, y) of the write frame; null outside the 1000 x 424 area.
    std::uint32_t* pixel_ptr(std::uint32_t x, std::uint32_t y);
    void set_pixel(std::uint32_t x, std::uint32_t y, std::uint32_t colour);

    // Semaphore counts (diagnostics and tests).
    int free_count();
    int filled_count();

private:
    void advance_read();
    void signal_ready();

    FrameNode nodes_[kNodes];
    // Held while the reader moves on and while produce_newest changes a waiting frame, so that
    // the reader never reaches a frame whose block is being changed.
    std::mutex hand_over_;
    FrameNode* write_;
    std::atomic<FrameNode*> read_;
    sem_t free_, filled_, ready_;
};

// Creates the ring (once, with the acquisition system) and stores it as the singleton.
FrameRing* create_frame_ring();
// The singleton; null before creation.
FrameRing* get_frame_ring();

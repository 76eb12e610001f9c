#pragma once
// Reading and writing the fixed-layout calibration images on the application partition.
#include <cstddef>
#include <cstdint>
#include <string>

// Instrument path of the partition the images live on.
inline constexpr const char* kCaliPartition = "/run/media/mmcblk0p7";

// Reads exactly `size` bytes of the file into a scratch buffer and copies them into `image`
// only when the first word equals `head` and the last equals `tail`. False (image untouched)
// for a missing, short or foreign file.
bool load_cali_image(const std::string& instrument_path, void* image, std::size_t size, std::uint32_t head,
                     std::uint32_t tail);

// Makes the partition writable, replaces the file with the image in one step (a reader or
// the next start after a power loss sees the old or the new image, never a cut one), syncs
// and makes the partition read-only again. True only when the whole image was written.
bool save_cali_image(const std::string& instrument_path, const void* image, std::size_t size);

// The partition remount around a write: "rw" or "ro".
void remount_cali_partition(const char* mode);
void sync_filesystems();

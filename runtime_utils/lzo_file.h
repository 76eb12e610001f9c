#pragma once
// Files addressed as a directory plus a name (instrument paths, mapped through sys_path):
// size, whole-file read and write, checked files that carry an MD5 of their data, and
// LZO-packed files whose header carries both lengths and an MD5.
//
// Checked file: 16 bytes MD5 of the data, then the data.
// LZO-packed file (`LzoFile`, integers little-endian):
//   0  u64 lzosize   total length of the image: 32 + packed length
//   8  16  md5       MD5 of bytes 24 .. lzosize - 1 (realsize and the packed data)
//   24 u64 realsize  length of the unpacked data
//   32 ...           one LZO1X-1 stream
// Problems are reported on standard output with fixed texts; results are 0 or false.
#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kLzoHeaderSize = 32;
// Largest unpacked length a packed file may declare: the reader allocates it.
inline constexpr std::uint64_t kLzoMaxRealSize = 256ull << 20;

// Image size needed to pack `size` bytes: the header plus LZO1X-1's worst case.
inline constexpr std::size_t lzo_image_capacity(std::size_t size) {
    return kLzoHeaderSize + size + size / 16 + 64 + 3;
}

// Size of dir/name; 0 when it cannot be opened.
unsigned get_file_size_in_dir(const char* dir, const char* name);
// The whole file into buffer; the file must be exactly len bytes long. len or 0.
unsigned read_file_in_dir(const char* dir, const char* name, void* buffer, unsigned len);
// Creates the directory (one level) when missing and writes len bytes.
bool write_file_in_dir(const char* dir, const char* name, const void* data, unsigned len);
// len when the file holds an MD5 and len data bytes matching it; else 0.
unsigned read_checked_file(const char* dir, const char* name, void* buffer, unsigned len);
bool write_checked_file(const char* dir, const char* name, const void* data, unsigned len);

// Unpacks a packed file. With *data null the output is allocated with malloc and handed over
// (the caller frees it); otherwise it is unpacked into the caller's buffer of datasize bytes.
// The unpacked length, or 0.
std::uint64_t read_lzo_file(const char* dir, const char* name, std::uint8_t** data, std::uint64_t datasize);
// Builds an image in memory; false when the LZO library fails or the image's capacity is
// below lzo_image_capacity(size).
bool pack_lzo_buffer(const void* data, std::size_t size, std::uint8_t* image, std::size_t capacity);
// pack_lzo_buffer into the caller's image, then writes lzosize bytes of it.
bool write_lzo_file(const char* dir, const char* name, const void* data, std::size_t size, std::uint8_t* image,
                    std::size_t capacity);

// 0 when the directory text followed directly by the name (no separator) opens for reading
// and writing, else 1.
int file_openable(const char* dir, const char* name);

#include "runtime_utils/lzo_file.h"

#include <lzo/lzo1x.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "runtime_utils/md5.h"
#include "platform/atomic_file.h"
#include "platform/sys_path.h"

namespace {

constexpr std::size_t kJoinedMax = 128;   // "%s/%s" paths, 127 characters at most
constexpr std::size_t kOpenableMax = 256; // "%s%s" paths of file_openable
constexpr std::size_t kWorkArea = 128 * 1024;

static_assert(LZO1X_1_MEM_COMPRESS <= kWorkArea, "LZO1X-1 work area");

// The host path of dir/name, or "" when the joined instrument path does not fit.
std::string joined(const char* dir, const char* name, const char* fmt, std::size_t limit) {
    if (!dir || !name)
        return {};
    char buf[kOpenableMax];
    int n = std::snprintf(buf, limit, fmt, dir, name);
    if (n < 0 || (std::size_t)n >= limit)
        return {};
    return osc::sys_path(buf);
}

std::string dir_path(const char* dir, const char* name) { return joined(dir, name, "%s/%s", kJoinedMax); }

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File open_read(const std::string& host) {
    return File(host.empty() ? nullptr : std::fopen(host.c_str(), "rb"));
}

long file_length(std::FILE* f) {
    if (std::fseek(f, 0, SEEK_END) != 0)
        return -1;
    long n = std::ftell(f);
    std::fseek(f, 0, SEEK_SET);
    return n;
}

void put_u64(std::uint8_t* p, std::uint64_t v) {
    for (int i = 0; i < 8; i++)
        p[i] = (std::uint8_t)(v >> (8 * i));
}

std::uint64_t get_u64(const std::uint8_t* p) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; i--)
        v = (v << 8) | p[i];
    return v;
}

// The directory step of the writers: drop one trailing "/" and create the folder when missing.
// The host path of the file, "" when it does not fit.
std::string prepare_write(const char* dir, const char* name) {
    if (!dir || !name)
        return {};
    std::string d = dir;
    if (!d.empty() && d.back() == '/')
        d.pop_back();
    const std::string host_dir = osc::sys_path(d);
    struct stat st;
    if (!host_dir.empty() && stat(host_dir.c_str(), &st) != 0)
        mkdir(host_dir.c_str(), 0777);
    return dir_path(d.c_str(), name);
}

void print_mem_size(const char* name, unsigned len, long n) {
    std::printf("\r\n>> %s mem size(%d Bytes) < file size(%d Bytes)!!!\r\n", name, (int)len, (int)n);
}

bool lzo_ready() { return lzo_init() == LZO_E_OK; }

} // namespace

unsigned get_file_size_in_dir(const char* dir, const char* name) {
    File f = open_read(dir_path(dir, name));
    if (!f)
        return 0;
    long n = file_length(f.get());
    return n < 0 ? 0 : (unsigned)n;
}

unsigned read_file_in_dir(const char* dir, const char* name, void* buffer, unsigned len) {
    const std::string host = dir_path(dir, name);
    File f = open_read(host);
    if (!f) {
        std::printf("Cannot Open '%s' file for read.\n", host.c_str());
        return 0;
    }
    long n = file_length(f.get());
    if (n < 0 || (unsigned long)n > len) {
        print_mem_size(name, len, n);
        return 0;
    }
    std::size_t got = buffer ? std::fread(buffer, 1, len, f.get()) : 0;
    std::printf("\r\n>> %s size :%d Bytes.\r\n", name, (int)n);
    return got == len ? len : 0;
}

bool write_file_in_dir(const char* dir, const char* name, const void* data, unsigned len) {
    const std::string host = prepare_write(dir, name);
    if (host.empty() || (len && !data))
        return false;
    return write_file_atomic(host, data, len) == 0;
}

unsigned read_checked_file(const char* dir, const char* name, void* buffer, unsigned len) {
    File f = open_read(dir_path(dir, name));
    if (!f)
        return 0;
    long n = file_length(f.get());
    if (n < 0 || (unsigned long)len + 16 < (unsigned long)n) {
        print_mem_size(name, len, n);
        return 0;
    }
    std::uint8_t stored[16], digest[16];
    bool ok = std::fread(stored, 1, 16, f.get()) == 16;
    ok = ok && buffer && std::fread(buffer, 1, len, f.get()) == len;
    ok = ok && std::memcmp(osc::md5_digest(buffer, len, digest), stored, 16) == 0;
    std::printf("\r\n>> %s size :%d Bytes.\r\n", name, (int)n);
    return ok ? len : 0;
}

bool write_checked_file(const char* dir, const char* name, const void* data, unsigned len) {
    const std::string host = prepare_write(dir, name);
    if (host.empty() || (len && !data))
        return false;
    // The digest and the content in one replacement: a torn file would fail its digest.
    std::string image(16, '\0');
    osc::md5_digest(data, data ? len : 0, reinterpret_cast<std::uint8_t*>(&image[0]));
    if (len)
        image.append(static_cast<const char*>(data), len);
    return write_file_atomic(host, image.data(), image.size()) == 0;
}

std::uint64_t read_lzo_file(const char* dir, const char* name, std::uint8_t** data, std::uint64_t datasize) {
    const unsigned fsize = get_file_size_in_dir(dir, name);
    if (!data) {
        std::printf("NULL == read_dst_mem\n");
        return 0;
    }
    // The header is outside input: a file below the header size or beyond what the largest
    // allowed content can pack to is refused before anything is allocated or trusted.
    if (fsize < kLzoHeaderSize || fsize > lzo_image_capacity(kLzoMaxRealSize)) {
        std::printf("(bytesread == 0) || (bytesread != pLzoFile->lzosize)\n");
        std::printf("bytesread = %u, pLzoFile->lzosize = %lu\n", fsize, 0ul);
        return 0;
    }
    std::unique_ptr<std::uint8_t[]> image(new (std::nothrow) std::uint8_t[fsize]);
    if (!image) {
        std::printf("NULL == pLzoFile\n");
        return 0;
    }
    const unsigned count = read_file_in_dir(dir, name, image.get(), fsize);
    const std::uint64_t lzosize = count >= 8 ? get_u64(image.get()) : 0;
    if (count == 0 || count != lzosize) {
        std::printf("(bytesread == 0) || (bytesread != pLzoFile->lzosize)\n");
        std::printf("bytesread = %u, pLzoFile->lzosize = %lu\n", count, (unsigned long)lzosize);
        return 0;
    }
    std::uint8_t digest[16];
    osc::md5_digest(image.get() + 24, count - 24, digest);
    if (std::memcmp(digest, image.get() + 8, 16) != 0) {
        std::printf("0!=memcmp(md5, pLzoFile->md5, sizeof(md5))\n");
        return 0;
    }
    if (!lzo_ready()) {
        std::printf("lzo_init() != LZO_E_OK\n");
        return 0;
    }
    const std::uint64_t realsize = get_u64(image.get() + 24);
    if (realsize > kLzoMaxRealSize) {
        std::printf("error!\n");
        return 0;
    }
    std::uint8_t* out = *data;
    std::uint64_t capacity = datasize;
    bool allocated = false;
    if (out) {
        if (realsize > datasize) {
            std::printf("pLzoFile->realsize > datasize\n");
            return 0;
        }
    } else {
        out = (std::uint8_t*)std::malloc(realsize ? realsize : 1);
        if (!out) {
            std::printf("NULL == dst\n");
            return 0;
        }
        capacity = realsize;
        allocated = true;
    }
    lzo_uint unpacked = (lzo_uint)capacity;
    int rc = lzo1x_decompress_safe(image.get() + kLzoHeaderSize, (lzo_uint)(count - kLzoHeaderSize), out, &unpacked,
                                   nullptr);
    if (rc == LZO_E_OK && unpacked != 0 && unpacked == realsize) {
        if (allocated)
            *data = out;
        return unpacked;
    }
    if (allocated)
        std::free(out);
    std::printf("error!\n");
    return 0;
}

bool pack_lzo_buffer(const void* data, std::size_t size, std::uint8_t* image, std::size_t capacity) {
    if (!image || (size && !data) || capacity < lzo_image_capacity(size))
        return false;
    if (!lzo_ready())
        return false;
    std::unique_ptr<std::uint8_t[]> work(new (std::nothrow) std::uint8_t[kWorkArea]);
    if (!work)
        return false;
    lzo_uint packed = 0;
    static const std::uint8_t empty = 0;
    if (lzo1x_1_compress(size ? (const std::uint8_t*)data : &empty, (lzo_uint)size, image + kLzoHeaderSize, &packed,
                         work.get()) != LZO_E_OK)
        return false;
    put_u64(image + 24, size);
    put_u64(image, packed + kLzoHeaderSize);
    osc::md5_digest(image + 24, 8 + packed, image + 8);
    return true;
}

bool write_lzo_file(const char* dir, const char* name, const void* data, std::size_t size, std::uint8_t* image,
                    std::size_t capacity) {
    if (!pack_lzo_buffer(data, size, image, capacity))
        return false;
    const std::uint64_t lzosize = get_u64(image);
    return write_file_in_dir(dir, name, image, (unsigned)lzosize);
}

int file_openable(const char* dir, const char* name) {
    // Readable and writable, as an update open would need; nothing is opened for writing.
    const std::string host = joined(dir, name, "%s%s", kOpenableMax);
    struct stat st;
    return !host.empty() && ::stat(host.c_str(), &st) == 0 && !S_ISDIR(st.st_mode) &&
                   ::access(host.c_str(), R_OK | W_OK) == 0
               ? 0
               : 1;
}

#include "thirdpart/lvgl/port/lv_port_picture.h"
#include "platform/atomic_file.h"
#include "platform/command_policy.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <png.h>
#include <turbojpeg.h>
#include <zlib.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/sys_path.h"

namespace {

bool size_ok(long w, long h) { return w >= 1 && h >= 1 && w <= (long)kPictureMaxSide && h <= (long)kPictureMaxSide; }

// Frees the previous pixel block and takes a new one; false (no pixels) when the size does
// not fit a descriptor or memory is short.
bool alloc_pixels(lv_img_dsc_t* dsc, uint8_t cf, uint32_t w, uint32_t h, const char* fail_msg) {
    std::free((void*)dsc->data);
    dsc->data = nullptr;
    dsc->data_size = 0;
    if (!size_ok(w, h))
        return false;
    dsc->header.cf = cf;
    dsc->header.always_zero = 0;
    dsc->header.w = w;
    dsc->header.h = h;
    size_t n = (size_t)w * h * 4;
    auto* p = (uint8_t*)std::malloc(n);
    if (!p) {
        std::printf("%s", fail_msg);
        return false;
    }
    dsc->data = p;
    dsc->data_size = (uint32_t)n;
    return true;
}

void drop_pixels(lv_img_dsc_t* dsc) {
    std::free((void*)dsc->data);
    dsc->data = nullptr;
    dsc->data_size = 0;
}

bool ends_with_ci(const char* s, const char* tail) {
    size_t n = std::strlen(s), m = std::strlen(tail);
    if (n < m)
        return false;
    for (size_t i = 0; i < m; i++)
        if (std::tolower((unsigned char)s[n - m + i]) != tail[i])
            return false;
    return true;
}

uint32_t le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | ((uint32_t)p[3] << 24); }
uint16_t le16(const uint8_t* p) { return (uint16_t)(p[0] | (p[1] << 8)); }
void put32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; i++)
        p[i] = (uint8_t)(v >> (8 * i));
}
void put16(uint8_t* p, uint16_t v) {
    p[0] = (uint8_t)v;
    p[1] = (uint8_t)(v >> 8);
}

// Ends a writer: every write, the flush and the close must have worked.
// Puts a whole picture in place; a failed one goes with its temporary file and the name keeps
// what it held. 0, 2 when the medium is full, -1 otherwise.
int finish_file(osc::StagedFile& out, bool ok) {
    int err = errno;
    if (ok)
        err = out.commit();
    else
        out.discard();
    if (ok && err == 0)
        return 0;
    if (err == ENOSPC || err == EDQUOT) {
        errno = 0;  // the result says it: no stale error number for the caller's next report
        return 2;
    }
    return -1;
}

struct png_read_ctx {
    png_structp png = nullptr;
    png_infop info = nullptr;
    FILE* f = nullptr;
    ~png_read_ctx() {
        if (png)
            png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        if (f)
            std::fclose(f);
    }
};

void png_error_fn(png_structp png, png_const_charp msg) {
    std::printf("png error: %s\r\n", msg);
    longjmp(png_jmpbuf(png), 1);
}
void png_warn_fn(png_structp, png_const_charp) {}

// The header, read for 8-bit RGB or RGBA rows; false on a libpng error. No object with a
// destructor lives between setjmp and the libpng calls.
bool png_read_header(png_structp png, png_infop info, uint32_t* w, uint32_t* h, int* channels, bool* bad_type) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_sig_bytes(png, 8);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png); // 16-bit files are narrowed to 8 bits per channel
    png_read_update_info(png, info);
    int ct = png_get_color_type(png, info);
    if (ct != PNG_COLOR_TYPE_RGB && ct != PNG_COLOR_TYPE_RGB_ALPHA) {
        *bad_type = true;
        return false;
    }
    *w = png_get_image_width(png, info);
    *h = png_get_image_height(png, info);
    *channels = png_get_channels(png, info);
    return true;
}

bool png_read_body(png_structp png, png_bytep* rows) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_image(png, rows);
    return true;
}

} // namespace

bool load_picture(lv_img_dsc_t* dsc, const char* path) {
    if (!dsc || !path) {
        std::printf("param error\r");
        return false;
    }
    if (lv_img_src_get_type(path) != LV_IMG_SRC_FILE)
        return false;
    if (std::strlen(path) < 4) {
        std::printf("path error\r");
        return false;
    }
    if (ends_with_ci(path, ".png"))
        return load_png(dsc, path);
    if (ends_with_ci(path, ".bmp"))
        return load_bmp(dsc, path);
    if (ends_with_ci(path, ".jpg") || ends_with_ci(path, ".jpeg"))
        return load_jpeg(dsc, path);
    return false;
}

bool load_png(lv_img_dsc_t* dsc, const char* path) {
    if (!dsc || !path)
        return false;
    png_read_ctx c;
    std::string host = osc::sys_path(path);
    c.f = std::fopen(host.c_str(), "rb");
    if (!c.f) {
        std::printf("file does not exist:%s!\r\n", path);
        return false;
    }
    uint8_t sig[8];
    if (std::fread(sig, 1, 8, c.f) != 8 || png_sig_cmp(sig, 0, 8) != 0)
        return false;
    c.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, png_error_fn, png_warn_fn);
    if (!c.png)
        return false;
    c.info = png_create_info_struct(c.png);
    if (!c.info)
        return false;
    png_init_io(c.png, c.f);
    uint32_t w = 0, h = 0;
    int ch = 0;
    bool bad_type = false;
    if (!png_read_header(c.png, c.info, &w, &h, &ch, &bad_type) || !size_ok(w, h)) {
        if (bad_type)
            std::printf("unresolved png color type\r\n");
        drop_pixels(dsc);
        return false;
    }
    const size_t rb = png_get_rowbytes(c.png, c.info);
    std::vector<uint8_t> rows(rb * h);
    std::vector<png_bytep> ptrs(h);
    for (uint32_t y = 0; y < h; y++)
        ptrs[y] = rows.data() + rb * y;
    if (!png_read_body(c.png, ptrs.data())) {
        drop_pixels(dsc);
        return false;
    }
    if (!alloc_pixels(dsc, LV_IMG_CF_TRUE_COLOR_ALPHA, w, h, "malloc failed\r\n"))
        return false;
    auto* out = (uint8_t*)dsc->data;
    const size_t n = (size_t)w * h;
    for (size_t i = 0; i < n; i++) {
        const uint8_t* s = rows.data() + i * ch;
        out[i * 4 + 0] = s[2];
        out[i * 4 + 1] = s[1];
        out[i * 4 + 2] = s[0];
        out[i * 4 + 3] = ch == 4 ? s[3] : 255;
    }
    return true;
}

bool load_bmp(lv_img_dsc_t* dsc, const char* path) {
    if (!dsc || !path)
        return false;
    std::string host = osc::sys_path(path);
    FILE* f = std::fopen(host.c_str(), "rb");
    if (!f) {
        std::printf("Warnning: cannot find %s\r\n", path);
        return false;
    }
    struct closer {
        FILE* f;
        ~closer() { std::fclose(f); }
    } guard{f};
    uint8_t hd[66];
    size_t got = std::fread(hd, 1, sizeof hd, f);
    if (got < 54 || hd[0] != 'B' || hd[1] != 'M')
        return false;
    const uint32_t offset = le32(hd + 10);
    const uint32_t info_size = le32(hd + 14);
    const int32_t w = (int32_t)le32(hd + 18);
    const int32_t h_signed = (int32_t)le32(hd + 22);
    const uint16_t bits = le16(hd + 28);
    const uint32_t compression = le32(hd + 30);
    const bool top_down = h_signed < 0;
    const long h = top_down ? -(long)h_signed : h_signed;
    if (info_size < 40 || (bits != 24 && bits != 32) || !size_ok(w, h) || offset < 14 + info_size)
        return false;
    // Uncompressed only; 32-bit files may declare the usual blue-green-red masks.
    if (compression == 3) {
        if (bits != 32 || got < 66 || le32(hd + 54) != 0x00FF0000 || le32(hd + 58) != 0x0000FF00 ||
            le32(hd + 62) != 0x000000FF)
            return false;
    } else if (compression != 0) {
        return false;
    }
    const size_t bpp = bits / 8;
    const size_t stride = ((size_t)w * bpp + 3) & ~(size_t)3;
    if (std::fseek(f, 0, SEEK_END) != 0)
        return false;
    long fsize = std::ftell(f);
    if (fsize < 0 || (uint64_t)offset + stride * (uint64_t)h > (uint64_t)fsize)
        return false; // truncated
    if (!alloc_pixels(dsc, bits == 32 ? LV_IMG_CF_TRUE_COLOR_ALPHA : LV_IMG_CF_TRUE_COLOR, (uint32_t)w, (uint32_t)h,
                      "malloc failed\r\n"))
        return false;
    std::vector<uint8_t> row(stride);
    auto* out = (uint8_t*)dsc->data;
    bool any_alpha = false;
    if (std::fseek(f, offset, SEEK_SET) != 0) {
        drop_pixels(dsc);
        return false;
    }
    for (long r = 0; r < h; r++) {
        if (std::fread(row.data(), 1, stride, f) != stride) {
            drop_pixels(dsc);
            return false;
        }
        long y = top_down ? r : h - 1 - r; // bottom-up files store the last screen row first
        uint8_t* d = out + (size_t)y * w * 4;
        for (int32_t x = 0; x < w; x++) {
            const uint8_t* s = row.data() + x * bpp;
            d[x * 4 + 0] = s[0];
            d[x * 4 + 1] = s[1];
            d[x * 4 + 2] = s[2];
            d[x * 4 + 3] = bpp == 4 ? s[3] : 255;
            any_alpha |= bpp == 4 && s[3] != 0;
        }
    }
    // Many writers leave the fourth byte of 32-bit files at 0: such a picture is opaque.
    if (bpp == 4 && !any_alpha)
        for (size_t i = 0; i < (size_t)w * h; i++)
            out[i * 4 + 3] = 255;
    return true;
}

bool load_jpeg(lv_img_dsc_t* dsc, const char* path) {
    if (!dsc || !path)
        return false;
    std::string host = osc::sys_path(path);
    FILE* f = std::fopen(host.c_str(), "rb");
    if (!f) {
        std::printf("can't find picturev %s\r\n", path);
        return false;
    }
    std::vector<uint8_t> buf;
    uint8_t chunk[65536];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
        buf.insert(buf.end(), chunk, chunk + n);
    std::fclose(f);
    if (buf.empty())
        return false;
    tjhandle tj = tjInitDecompress();
    if (!tj)
        return false;
    int w = 0, h = 0, sub = 0, cs = 0;
    bool ok = tjDecompressHeader3(tj, buf.data(), (unsigned long)buf.size(), &w, &h, &sub, &cs) == 0;
    if (ok && !alloc_pixels(dsc, LV_IMG_CF_TRUE_COLOR_ALPHA, (uint32_t)w, (uint32_t)h, "malloc fail\r")) {
        ok = false;
    } else if (ok && tjDecompress2(tj, buf.data(), (unsigned long)buf.size(), (uint8_t*)dsc->data, w, w * 4, h,
                                   TJPF_BGRA, 0) != 0) {
        std::printf("decompress failed !!!\r");
        drop_pixels(dsc);
        ok = false;
    }
    tjDestroy(tj);
    return ok;
}

int save_bmp_file(int width, int height, int bits, const uint8_t* pixels, const char* path) {
    if (!pixels || !path || width <= 0 || height <= 0 || (bits != 24 && bits != 32))
        return -1;
    const size_t bpp = (size_t)bits / 8;
    const size_t row_bytes = (size_t)width * bpp;
    const size_t pad = (4 - row_bytes % 4) % 4;
    const uint32_t image = (uint32_t)((row_bytes + pad) * height);
    osc::StagedFile out(osc::sys_path(path));
    FILE* f = out.file();
    if (!f)
        return -1;
    uint8_t hd[54] = {0};
    hd[0] = 'B';
    hd[1] = 'M';
    put32(hd + 2, image + 54);
    put32(hd + 10, 54);
    put32(hd + 14, 40);
    put32(hd + 18, (uint32_t)width);
    put32(hd + 22, (uint32_t)height);
    put16(hd + 26, 1);
    put16(hd + 28, (uint16_t)bits);
    put32(hd + 34, (uint32_t)(row_bytes * height));
    bool ok = std::fwrite(hd, 1, sizeof hd, f) == sizeof hd;
    std::vector<uint8_t> row(row_bytes + pad, 0);
    for (int y = height - 1; ok && y >= 0; y--) {
        const uint8_t* s = pixels + (size_t)y * width * 4;
        for (int x = 0; x < width; x++)
            std::memcpy(row.data() + x * bpp, s + x * 4, bpp);
        ok = std::fwrite(row.data(), 1, row.size(), f) == row.size();
    }
    return finish_file(out, ok);
}

namespace {
struct png_write_ctx {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~png_write_ctx() {
        if (png)
            png_destroy_write_struct(&png, info ? &info : nullptr);
    }
};

bool png_write_rows(png_structp png, png_infop info, int w, int h, std::vector<png_bytep>& rows) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_IHDR(png, info, (png_uint_32)w, (png_uint_32)h, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    return true;
}
} // namespace

int save_png_file(int width, int height, const uint8_t* pixels, const char* path) {
    if (!pixels || !path || width <= 0 || height <= 0)
        return -1;
    // The frame is the caller's: the opaque RGBA copy is made aside.
    std::vector<uint8_t> rgba((size_t)width * height * 4);
    for (size_t i = 0; i < (size_t)width * height; i++) {
        rgba[i * 4 + 0] = pixels[i * 4 + 2];
        rgba[i * 4 + 1] = pixels[i * 4 + 1];
        rgba[i * 4 + 2] = pixels[i * 4 + 0];
        rgba[i * 4 + 3] = 255;
    }
    std::vector<png_bytep> rows((size_t)height);
    for (int y = 0; y < height; y++)
        rows[y] = rgba.data() + (size_t)y * width * 4;
    osc::StagedFile out(osc::sys_path(path));
    FILE* f = out.file();
    if (!f)
        return -1;
    png_write_ctx c;
    c.png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, png_error_fn, png_warn_fn);
    c.info = c.png ? png_create_info_struct(c.png) : nullptr;
    bool ok = c.png && c.info;
    if (ok) {
        png_init_io(c.png, f);
        ok = png_write_rows(c.png, c.info, width, height, rows);
    }
    ok = ok && !std::ferror(f);
    int rc = finish_file(out, ok);
    if (rc == 0)
        std::printf("png success\r");
    return rc;
}

namespace {

void put_be32(uint8_t* p, uint32_t v) {
    p[0] = (uint8_t)(v >> 24);
    p[1] = (uint8_t)(v >> 16);
    p[2] = (uint8_t)(v >> 8);
    p[3] = (uint8_t)v;
}

// One chunk (length, type, data, CRC of type and data) at the end of out.
void append_chunk(std::vector<uint8_t>* out, const char* type, const uint8_t* data, size_t n) {
    uint8_t head[8];
    put_be32(head, (uint32_t)n);
    std::memcpy(head + 4, type, 4);
    out->insert(out->end(), head, head + 8);
    out->insert(out->end(), data, data + n);
    uLong crc = crc32(0L, head + 4, 4);
    if (n)
        crc = crc32(crc, data, (uInt)n);
    uint8_t tail[4];
    put_be32(tail, (uint32_t)crc);
    out->insert(out->end(), tail, tail + 4);
}

// One filtered PNG row from a row of 32-bit pixels (blue, green, red, alpha): the filter byte
// (sub) and red, green, blue, 255 of each pixel less those of the pixel to its left, so the
// alpha bytes are 255 for the first pixel and 0 after it.
void sub_filter_row(const uint8_t* px, int w, uint8_t* out) {
    // A row of one pixel has no left neighbour: it goes unfiltered.
    out[0] = w > 1 ? 1 : 0;
    uint8_t* o = out + 1;
    o[0] = px[2];
    o[1] = px[1];
    o[2] = px[0];
    o[3] = 255;
    int x = 1;
#if defined(__SSE2__)
    // Four pixels a step: each less its left neighbour bytewise, red and blue swapped within
    // each 32-bit lane, alpha cleared.
    const __m128i green = _mm_set1_epi32(0x0000FF00);
    const __m128i low = _mm_set1_epi32(0x000000FF);
    for (; x + 4 <= w; x += 4) {
        const __m128i cur = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px + (size_t)x * 4));
        const __m128i left = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px + (size_t)(x - 1) * 4));
        const __m128i d = _mm_sub_epi8(cur, left);
        const __m128i r = _mm_or_si128(_mm_and_si128(d, green),
                                       _mm_or_si128(_mm_and_si128(_mm_srli_epi32(d, 16), low),
                                                    _mm_slli_epi32(_mm_and_si128(d, low), 16)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + (size_t)x * 4), r);
    }
#endif
    for (; x < w; x++) {
        const uint8_t* c = px + (size_t)x * 4;
        uint8_t* d = o + (size_t)x * 4;
        d[0] = (uint8_t)(c[2] - c[-2]);
        d[1] = (uint8_t)(c[1] - c[-3]);
        d[2] = (uint8_t)(c[0] - c[-4]);
        d[3] = 0;
    }
}

// The Adler-32 check of a zlib stream, continued over n more bytes.
uint32_t adler32_more(uint32_t adler, const uint8_t* p, size_t n) {
    constexpr uint32_t kBase = 65521;
    // Bytes added before the sums are reduced: the largest count that cannot overflow 32 bits.
    constexpr size_t kRun = 5552;
    uint32_t a = adler & 0xFFFF, b = adler >> 16;
    while (n > 0) {
        size_t run = std::min(n, kRun);
        n -= run;
#if defined(__SSE2__)
        // 16 bytes a step: a gains their sum; b gains 16 times the a before the step plus the
        // bytes weighted 16 .. 1.
        if (run >= 16) {
            const __m128i zero = _mm_setzero_si128();
            const __m128i w_lo = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
            const __m128i w_hi = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
            __m128i va = zero, vpa = zero, vb = zero;
            const size_t steps = run / 16;
            for (size_t k = 0; k < steps; k++, p += 16) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
                vpa = _mm_add_epi32(vpa, va);
                va = _mm_add_epi32(va, _mm_sad_epu8(v, zero));
                vb = _mm_add_epi32(vb, _mm_madd_epi16(_mm_unpacklo_epi8(v, zero), w_lo));
                vb = _mm_add_epi32(vb, _mm_madd_epi16(_mm_unpackhi_epi8(v, zero), w_hi));
            }
            uint32_t la[4], lpa[4], lb[4];
            _mm_storeu_si128(reinterpret_cast<__m128i*>(la), va);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(lpa), vpa);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(lb), vb);
            // The byte sums sit in lanes 0 and 2 (one per half of the register).
            const uint32_t sum = la[0] + la[2];
            const uint32_t prefix = lpa[0] + lpa[2];
            b += (uint32_t)steps * 16 * a + 16 * prefix + lb[0] + lb[1] + lb[2] + lb[3];
            a += sum;
            run -= steps * 16;
        }
#endif
        for (; run > 0; run--) {
            a += *p++;
            b += a;
        }
        a %= kBase;
        b %= kBase;
    }
    return b << 16 | a;
}

// The size of the IDAT chunks: each full one this long, the last one what remains (the split
// the usual PNG writer makes).
constexpr size_t kIdatBytes = 8192;
// Rows filtered and compressed at a time.
constexpr int kRowsPerStep = 16;

struct deflate_stream {
    z_stream z{};
    bool open = false;
    ~deflate_stream() {
        if (open)
            deflateEnd(&z);
    }
};

// The stream header (its first two bytes) names the smallest window of at least data_size
// bytes, its check bits made anew.
void name_smallest_window(uint8_t* head, size_t data_size) {
    unsigned cmf = head[0];
    if ((cmf & 0x0f) != 8 || (cmf & 0xf0) > 0x70)
        return;
    unsigned cinfo = cmf >> 4;
    size_t half = (size_t)1 << (cinfo + 7);
    if (data_size > half)
        return;
    do {
        half >>= 1;
        --cinfo;
    } while (cinfo > 0 && data_size <= half);
    cmf = (cmf & 0x0f) | (cinfo << 4);
    head[0] = (uint8_t)cmf;
    unsigned flg = head[1] & 0xe0;
    flg += 0x1f - ((cmf << 8) + flg) % 0x1f;
    head[1] = (uint8_t)flg;
}

} // namespace

bool encode_png(int width, int height, const uint8_t* pixels, std::vector<uint8_t>* out) {
    if (!pixels || !out || width <= 0 || height <= 0 || width > (1 << 24) || height > (1 << 24))
        return false;
    out->clear();
    // 8-bit RGBA, sub filter on every row (none in a picture one pixel wide), compressed quickly
    // (a screen is mostly flat colour: the quick setting compresses it nearly as well) with the
    // filtered-data strategy, the zlib stream cut into IDAT chunks of kIdatBytes: byte for byte
    // the file the usual PNG writer makes with these settings. The deflate data is made by
    // zlib; its header and check (Adler-32, computed here several times faster) are ours.
    const size_t row_bytes = (size_t)width * 4 + 1;
    const size_t data_size = row_bytes * (size_t)height;
    // A small picture gets a window just large enough for it, and its stream header names the
    // smallest window that covers the data.
    int window_bits = 15;
    if (data_size <= 16384)
        for (size_t half = (size_t)1 << (window_bits - 1); data_size + 262 <= half; half >>= 1)
            --window_bits;
    deflate_stream ds;
    if (deflateInit2(&ds.z, 1, Z_DEFLATED, -window_bits, 8, width > 1 ? Z_FILTERED : Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    ds.open = true;
    std::vector<uint8_t> stream;
    stream.reserve(data_size / 16 + 1024);
    // The header of the quick setting: deflate, the window, no preset dictionary, check bits.
    const unsigned cmf = 8 | (unsigned)(window_bits - 8) << 4;
    stream.push_back((uint8_t)cmf);
    stream.push_back((uint8_t)(31 - (cmf << 8) % 31));
    std::vector<uint8_t> rows(row_bytes * kRowsPerStep);
    uint8_t zbuf[65536];
    uint32_t adler = 1;
    for (int y = 0; y < height;) {
        const int n = std::min(kRowsPerStep, height - y);
        for (int k = 0; k < n; k++)
            sub_filter_row(pixels + (size_t)(y + k) * width * 4, width, rows.data() + (size_t)k * row_bytes);
        y += n;
        const int flush = y == height ? Z_FINISH : Z_NO_FLUSH;
        adler = adler32_more(adler, rows.data(), row_bytes * n);
        ds.z.next_in = rows.data();
        ds.z.avail_in = (uInt)(row_bytes * n);
        int rc;
        do {
            ds.z.next_out = zbuf;
            ds.z.avail_out = sizeof zbuf;
            rc = deflate(&ds.z, flush);
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
                return false;
            stream.insert(stream.end(), zbuf, zbuf + (sizeof zbuf - ds.z.avail_out));
        } while (ds.z.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
    }
    for (int shift = 24; shift >= 0; shift -= 8)
        stream.push_back((uint8_t)(adler >> shift));
    if (data_size <= 16384)
        name_smallest_window(stream.data(), data_size);

    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out->reserve(8 + 25 + stream.size() + (stream.size() / kIdatBytes + 1) * 12 + 12);
    out->insert(out->end(), kSignature, kSignature + 8);
    uint8_t ihdr[13];
    put_be32(ihdr, (uint32_t)width);
    put_be32(ihdr + 4, (uint32_t)height);
    ihdr[8] = 8;  // bits per channel
    ihdr[9] = 6;  // RGBA
    ihdr[10] = 0; // deflate
    ihdr[11] = 0; // adaptive filtering (one filter byte a row)
    ihdr[12] = 0; // not interlaced
    append_chunk(out, "IHDR", ihdr, sizeof ihdr);
    for (size_t at = 0; at < stream.size(); at += kIdatBytes)
        append_chunk(out, "IDAT", stream.data() + at, std::min(kIdatBytes, stream.size() - at));
    append_chunk(out, "IEND", nullptr, 0);
    return true;
}

bool encode_jpeg(int width, int height, const uint8_t* pixels, std::vector<uint8_t>* out) {
    if (!pixels || !out || width <= 0 || height <= 0)
        return false;
    tjhandle tj = tjInitCompress();
    if (!tj)
        return false;
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    int rc = tjCompress2(tj, pixels, width, width * 4, height, TJPF_BGRA, &jpeg, &size, TJSAMP_420, 75, 0);
    tjDestroy(tj);
    if (rc == 0)
        out->assign(jpeg, jpeg + size);
    tjFree(jpeg);
    return rc == 0;
}

int save_jpeg_file(int width, int height, const uint8_t* pixels, const char* path) {
    if (!pixels || !path || width <= 0 || height <= 0)
        return -1;
    tjhandle tj = tjInitCompress();
    if (!tj) {
        std::printf("handle is null\r");
        return -1;
    }
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    int rc = tjCompress2(tj, pixels, width, width * 4, height, TJPF_BGRA, &jpeg, &size, TJSAMP_420, 75, 0);
    tjDestroy(tj);
    if (rc != 0) {
        tjFree(jpeg);
        return -1;
    }
    osc::StagedFile out(osc::sys_path(path));
    FILE* f = out.file();
    if (!f) {
        std::printf("open file error\r");
        tjFree(jpeg);
        return -1;
    }
    bool ok = std::fwrite(jpeg, 1, size, f) == size;
    tjFree(jpeg);
    return finish_file(out, ok);
}

// The display driver on the display-device seam: full-screen draw buffer, flushed areas
// copied into the output's UI plane.
#include "toolkit/lv_linux_drm.h"

#include <cstring>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <unistd.h>

#include "platform/drm/DrmBackend.h"
#include "toolkit/lv_obj_pos.h"
#include "toolkit/lv_draw.h"
#include "toolkit/lv_log.h"
#include "toolkit/lv_os.h"
#include "platform/sys_path.h"

namespace {
constexpr lv_coord_t kDefaultW = 1024, kDefaultH = 600;

struct DrmCtx {
    lv_disp_drv_t drv;
    lv_disp_draw_buf_t draw_buf;
    std::vector<lv_color_t> buf;
    lv_disp_t* disp = nullptr;
    std::unique_ptr<DrmBackend> backend;
    std::unique_ptr<DrmOutput> out;
    std::mutex plane_mtx; // the plane is read by the window's thread
};

// Contexts live as long as the process (a display is never handed back).
std::vector<std::unique_ptr<DrmCtx>>& contexts() {
    static std::vector<std::unique_ptr<DrmCtx>> c;
    return c;
}

bool is_live(lv_disp_t* disp) {
    for (lv_disp_t* d = lv_disp_get_next(nullptr); d; d = lv_disp_get_next(d))
        if (d == disp)
            return true;
    return false;
}

// Forgets contexts whose display was removed (lv_deinit), so a new display at the same
// address is not taken for an old one.
void prune() {
    auto& c = contexts();
    for (auto it = c.begin(); it != c.end();) {
        if (!is_live((*it)->disp) || (*it)->disp->driver != &(*it)->drv)
            it = c.erase(it);
        else
            ++it;
    }
}

DrmCtx* ctx_of(lv_display_t* disp) {
    prune();
    for (auto& c : contexts())
        if (c->disp == disp)
            return c.get();
    return nullptr;
}

void flush_cb(lv_disp_drv_t* drv, const lv_area_t* area, lv_color_t* px) {
    auto* ctx = (DrmCtx*)drv->user_data;
    {
        std::lock_guard<std::mutex> lk(ctx->plane_mtx);
        DrmOutput* out = ctx->out.get();
        if (out && out->ui.vaddr) {
            int x1 = LV_MAX(area->x1, 0), y1 = LV_MAX(area->y1, 0);
            int x2 = LV_MIN(area->x2, (int)out->width - 1), y2 = LV_MIN(area->y2, (int)out->height - 1);
            int src_w = lv_area_get_width(area);
            for (int y = y1; x1 <= x2 && y <= y2; y++) {
                uint8_t* dst = out->ui.vaddr + (size_t)y * out->ui.pitch + (size_t)x1 * 4;
                if ((uint64_t)(dst - out->ui.vaddr) + (size_t)(x2 - x1 + 1) * 4 > out->ui.size)
                    break;
                std::memcpy(dst, px + (size_t)(y - area->y1) * src_w + (x1 - area->x1), (size_t)(x2 - x1 + 1) * 4);
            }
        }
    }
    lv_disp_flush_ready(drv);
}

void size_buffer(DrmCtx* ctx, lv_coord_t w, lv_coord_t h) {
    ctx->buf.assign((size_t)w * h, lv_color_t{});
    lv_disp_draw_buf_init(&ctx->draw_buf, ctx->buf.data(), nullptr, (uint32_t)ctx->buf.size());
    ctx->drv.hor_res = w;
    ctx->drv.ver_res = h;
}
} // namespace

lv_display_t* lv_linux_drm_create(void) {
    prune();
    auto ctx = std::make_unique<DrmCtx>();
    lv_disp_drv_init(&ctx->drv);
    size_buffer(ctx.get(), kDefaultW, kDefaultH);
    ctx->drv.draw_buf = &ctx->draw_buf;
    ctx->drv.flush_cb = flush_cb;
    ctx->drv.user_data = ctx.get();
    ctx->disp = lv_disp_drv_register(&ctx->drv);
    if (!ctx->disp)
        return nullptr;
    lv_display_t* d = ctx->disp;
    contexts().push_back(std::move(ctx));
    return d;
}

void lv_linux_drm_set_file(lv_display_t* disp, const char* file, int64_t connector_id) {
    DrmCtx* ctx = ctx_of(disp);
    if (!ctx || !file) {
        LV_LOG_ERROR("no display device display to open");
        return;
    }
    // The device must be there to be opened at all.
    int fd = ::open(osc::sys_path(file).c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        LV_LOG_ERROR("cannot open display device %s", file);
        return;
    }
    ::close(fd);
    std::unique_ptr<DrmBackend> backend = make_board_drm_backend();
    std::unique_ptr<DrmOutput> out = backend ? backend->create_output((long)connector_id) : nullptr;
    if (!out || !out->ui.vaddr) {
        LV_LOG_ERROR("no usable output on %s (connector %lld)", file, (long long)connector_id);
        return;
    }
    // The UI plane starts transparent, as the screen is drawn into it from now on.
    std::memset(out->ui.vaddr, 0, out->ui.size);
    lv_coord_t w = (lv_coord_t)LV_MIN(out->width, (uint32_t)LV_COORD_MAX);
    lv_coord_t h = (lv_coord_t)LV_MIN(out->height, (uint32_t)LV_COORD_MAX);
    {
        std::lock_guard<std::mutex> lk(ctx->plane_mtx);
        ctx->backend = std::move(backend);
        ctx->out = std::move(out);
    }
    if (w != ctx->drv.hor_res || h != ctx->drv.ver_res) {
        size_buffer(ctx, w, h);
        lv_disp_drv_update(disp, &ctx->drv);
    }
    lv_obj_invalidate(lv_disp_get_scr_act(disp));
}

bool lv_linux_drm_read_plane(lv_display_t* disp, std::vector<uint32_t>& px, uint32_t* w, uint32_t* h) {
    // Called from other threads (the window): the display list is the UI's.
    lv_lock();
    struct Unlock {
        ~Unlock() { lv_unlock(); }
    } unlock;
    DrmCtx* ctx = ctx_of(disp);
    if (!ctx)
        return false;
    std::lock_guard<std::mutex> lk(ctx->plane_mtx);
    DrmOutput* out = ctx->out.get();
    if (!out || !out->ui.vaddr)
        return false;
    px.resize((size_t)out->width * out->height);
    for (uint32_t y = 0; y < out->height; y++)
        std::memcpy(px.data() + (size_t)y * out->width, out->ui.vaddr + (size_t)y * out->ui.pitch, (size_t)out->width * 4);
    if (w)
        *w = out->width;
    if (h)
        *h = out->height;
    return true;
}

#include "platform/drm/LinuxDrmBackend.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <xf86drm.h>
#include <xf86drmMode.h>

namespace {

constexpr std::uint32_t kAR24 = 0x34325241;
bool g_first_commit = true;

struct PropSet {
    std::vector<std::pair<std::string, std::uint32_t>> props;
    void load(int fd, std::uint32_t obj, std::uint32_t type) {
        drmModeObjectProperties* p = drmModeObjectGetProperties(fd, obj, type);
        if (!p)
            return;
        for (std::uint32_t i = 0; i < p->count_props; ++i)
            if (drmModePropertyRes* r = drmModeGetProperty(fd, p->props[i])) {
                props.emplace_back(r->name, r->prop_id);
                drmModeFreeProperty(r);
            }
        drmModeFreeObjectProperties(p);
    }
    std::uint32_t id(const char* name) const {
        for (const auto& pr : props)
            if (pr.first == name)
                return pr.second;
        return 0;
    }
};

void page_flip_handler(int, unsigned, unsigned, unsigned, void*) {}

class LinuxOutput : public DrmOutput {
public:
    int fd = -1;
    std::uint32_t conn_id = 0, crtc_id = 0, crtc_index = 0, plane_id[2] = {}, blob = 0;
    PropSet plane_props[2], crtc_props, conn_props;
    drmModeAtomicReq* req = nullptr;
    bool committed = false;
    struct Buf {
        std::uint32_t handle = 0, fb = 0;
        std::uint64_t size = 0;
        void* map = nullptr;
    } bufs[2];

    ~LinuxOutput() override {
        if (fd < 0)
            return;
        // An output that never reached its planes leaves the CRTC as it found it.
        if (!committed) {
            close(fd);
            return;
        }
        drmModeAtomicReq* r = drmModeAtomicAlloc();
        if (std::uint32_t p = crtc_props.id("ACTIVE"))
            drmModeAtomicAddProperty(r, crtc_id, p, 0);
        if (std::uint32_t p = crtc_props.id("MODE_ID"))
            drmModeAtomicAddProperty(r, crtc_id, p, 0);
        drmModeAtomicCommit(fd, r, DRM_MODE_ATOMIC_ALLOW_MODESET, nullptr);
        drmModeAtomicFree(r);
        if (req)
            drmModeAtomicFree(req);
        for (auto& b : bufs)
            if (b.map)
                munmap(b.map, b.size);
        close(fd);
    }
    void settle() override {
        if (!req)
            return;
        pollfd p{fd, POLLIN, 0};
        while (poll(&p, 1, -1) < 0 && errno == EINTR) {
        }
        drmEventContext ev{};
        ev.version = 4;
        ev.page_flip_handler = page_flip_handler;
        drmHandleEvent(fd, &ev);
        drmModeAtomicFree(req);
        req = nullptr;
    }
    bool create_fb(int i, std::uint32_t w, std::uint32_t h, DrmBuffer& out) {
        drm_mode_create_dumb c{};
        c.width = w;
        c.height = h;
        c.bpp = 32;
        if (drmIoctl(fd, DRM_IOCTL_MODE_CREATE_DUMB, &c) < 0)
            return false;
        bufs[i].handle = c.handle;
        bufs[i].size = c.size;
        drm_mode_map_dumb m{};
        m.handle = c.handle;
        if (drmIoctl(fd, DRM_IOCTL_MODE_MAP_DUMB, &m) < 0)
            return false;
        void* p = mmap(nullptr, c.size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, off_t(m.offset));
        if (p == MAP_FAILED)
            return false;
        bufs[i].map = p;
        std::uint32_t handles[4] = {c.handle}, pitches[4] = {c.pitch}, offsets[4] = {0};
        if (drmModeAddFB2(fd, w, h, kAR24, handles, pitches, offsets, &bufs[i].fb, 0) != 0)
            return false;
        out = {c.pitch, c.size, static_cast<std::uint8_t*>(p)};
        drm_load_boot_picture(out);
        return true;
    }
    void set_plane(int i, const PlaneRect& crtc, const PlaneRect& src) {
        if (req)
            drmModeAtomicFree(req);
        req = drmModeAtomicAlloc();
        committed = true;
        std::uint32_t flags = DRM_MODE_PAGE_FLIP_EVENT;
        if (g_first_commit) {
            std::printf("On first Atomic commit, do a modeset\r");
            if (std::uint32_t p = conn_props.id("CRTC_ID"))
                drmModeAtomicAddProperty(req, conn_id, p, crtc_id);
            if (std::uint32_t p = crtc_props.id("MODE_ID"))
                drmModeAtomicAddProperty(req, crtc_id, p, blob);
            if (std::uint32_t p = crtc_props.id("ACTIVE"))
                drmModeAtomicAddProperty(req, crtc_id, p, 1);
            g_first_commit = false;
            flags |= DRM_MODE_ATOMIC_ALLOW_MODESET;
        }
        const std::pair<const char*, std::uint64_t> v[] = {
            {"FB_ID", bufs[i].fb},  {"CRTC_ID", crtc_id},           {"SRC_X", 0},          {"SRC_Y", 0},
            {"SRC_W", std::uint64_t(src.w) << 16}, {"SRC_H", std::uint64_t(src.h) << 16},
            {"CRTC_X", crtc.x},     {"CRTC_Y", crtc.y},             {"CRTC_W", crtc.w},    {"CRTC_H", crtc.h}};
        for (const auto& kv : v)
            if (std::uint32_t p = plane_props[i].id(kv.first))
                drmModeAtomicAddProperty(req, plane_id[i], p, kv.second);
        drmModeAtomicCommit(fd, req, flags | DRM_MODE_ATOMIC_NONBLOCK, nullptr);
    }
};

} // namespace

int drm_open(const char* path) {
    int fd = open(path, O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return -1;
    std::uint64_t has_dumb = 0;
    if (drmGetCap(fd, DRM_CAP_DUMB_BUFFER, &has_dumb) < 0 || !has_dumb) {
        close(fd);
        return -1;
    }
    return fd;
}

LinuxDrmBackend::LinuxDrmBackend() : fd_(drm_open("/dev/dri/card0")) {}

LinuxDrmBackend::~LinuxDrmBackend() {
    if (fd_ >= 0)
        close(fd_);
}

std::vector<DrmConnectorInfo> LinuxDrmBackend::connectors() {
    std::vector<DrmConnectorInfo> out;
    drmModeRes* res = fd_ >= 0 ? drmModeGetResources(fd_) : nullptr;
    if (!res)
        return out;
    for (int i = 0; i < res->count_connectors; ++i) {
        drmModeConnector* c = drmModeGetConnector(fd_, res->connectors[i]);
        if (!c)
            continue;
        DrmConnectorInfo info{c->connector_id, c->connector_type, c->connection == DRM_MODE_CONNECTED, 0, 0};
        if (c->count_modes > 0) {
            info.mode_w = c->modes[0].hdisplay;
            info.mode_h = c->modes[0].vdisplay;
        }
        out.push_back(info);
        drmModeFreeConnector(c);
    }
    drmModeFreeResources(res);
    return out;
}

std::unique_ptr<DrmOutput> LinuxDrmBackend::create_output(long wanted) {
    auto o = std::make_unique<LinuxOutput>();
    o->fd = drm_open("/dev/dri/card0");
    if (o->fd < 0)
        return nullptr;
    drmSetClientCap(o->fd, DRM_CLIENT_CAP_ATOMIC, 1);
    drmModeRes* res = drmModeGetResources(o->fd);
    if (!res)
        return nullptr;
    drmModeConnector* conn = nullptr;
    for (int i = 0; i < res->count_connectors && !conn; ++i) {
        drmModeConnector* c = drmModeGetConnector(o->fd, res->connectors[i]);
        if (c && (wanted < 0 || c->connector_id == std::uint32_t(wanted)) && c->connection == DRM_MODE_CONNECTED &&
            c->count_modes > 0)
            conn = c;
        else if (c)
            drmModeFreeConnector(c);
    }
    bool ok = conn != nullptr;
    drmModeModeInfo mode{};
    if (ok) {
        mode = conn->modes[0];
        o->conn_id = conn->connector_id;
        o->width = mode.hdisplay;
        o->height = mode.vdisplay;
        ok = drmModeCreatePropertyBlob(o->fd, &mode, sizeof mode, &o->blob) == 0;
        for (int i = 0; ok && i < res->count_encoders && !o->crtc_id; ++i)
            if (res->encoders[i] == conn->encoder_id)
                if (drmModeEncoder* e = drmModeGetEncoder(o->fd, conn->encoder_id)) {
                    o->crtc_id = e->crtc_id;
                    drmModeFreeEncoder(e);
                }
        for (int i = 0; ok && i < conn->count_encoders && !o->crtc_id; ++i) {
            drmModeEncoder* e = drmModeGetEncoder(o->fd, conn->encoders[i]);
            if (!e)
                continue;
            std::uint32_t found = 0;
            for (int k = 0; k < res->count_crtcs && !found; ++k)
                if (e->possible_crtcs & (1u << k))
                    found = res->crtcs[k];
            if (!found && res->count_crtcs > 0)
                found = res->crtcs[res->count_crtcs - 1];
            if (found > 0)
                o->crtc_id = found;
            drmModeFreeEncoder(e);
        }
        ok = o->crtc_id != 0;
        int idx = -1;
        for (int k = 0; ok && k < res->count_crtcs; ++k)
            if (res->crtcs[k] == o->crtc_id)
                idx = k;
        ok = ok && idx >= 0;
        o->crtc_index = std::uint32_t(idx < 0 ? 0 : idx);
        drmModeFreeConnector(conn);
    }
    drmModeFreeResources(res);
    if (!ok)
        return nullptr;
    drmSetClientCap(o->fd, DRM_CLIENT_CAP_UNIVERSAL_PLANES, 1);
    drmModePlaneRes* pr = drmModeGetPlaneResources(o->fd);
    int found = 0;
    for (std::uint32_t i = 0; pr && i < pr->count_planes && found < 2; ++i) {
        drmModePlane* p = drmModeGetPlane(o->fd, pr->planes[i]);
        if (!p)
            continue;
        bool fmt = false;
        for (std::uint32_t f = 0; f < p->count_formats; ++f)
            fmt = fmt || p->formats[f] == kAR24;
        if ((p->possible_crtcs & (1u << o->crtc_index)) && fmt)
            o->plane_id[found++] = p->plane_id;
        drmModeFreePlane(p);
    }
    if (pr)
        drmModeFreePlaneResources(pr);
    if (found < 2)
        return nullptr;
    for (int i = 0; i < 2; ++i)
        o->plane_props[i].load(o->fd, o->plane_id[i], DRM_MODE_OBJECT_PLANE);
    o->crtc_props.load(o->fd, o->crtc_id, DRM_MODE_OBJECT_CRTC);
    o->conn_props.load(o->fd, o->conn_id, DRM_MODE_OBJECT_CONNECTOR);
    std::printf("drm: Found plane_id0: %u plane_id1: %u plane_id2: %u,connector_id: %u crtc_id: %u\n", o->plane_id[0],
                o->plane_id[1], o->crtc_index, o->conn_id, o->crtc_id);
    drmDropMaster(o->fd);
    if (!o->create_fb(0, kWaveBufW, kWaveBufH, o->wave) || !o->create_fb(1, o->width, o->height, o->ui))
        return nullptr;
    std::memset(o->wave.vaddr, 0, std::size_t(kWavePitch) * kWaveBufH);
    PlaneGeometry g = plane_geometry(o->width, o->height);
    o->set_plane(0, g.wave_crtc, g.wave_src);
    o->set_plane(1, g.ui_crtc, g.ui_src);
    if (o->req)
        drmModeAtomicCommit(o->fd, o->req, DRM_MODE_ATOMIC_ALLOW_MODESET, nullptr);
    return o;
}

void LinuxDrmBackend::wait_vblank(DrmOutput& out) {
    auto& o = static_cast<LinuxOutput&>(out);
    drmVBlank v{};
    v.request.type = static_cast<drmVBlankSeqType>(3);
    v.request.sequence = 1;
    drmWaitVBlank(o.fd, &v);
}

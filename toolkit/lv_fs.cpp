#include "toolkit/lv_fs.h"

#include <atomic>

namespace {
std::atomic<lv_fs_path_hook_t> g_hook{nullptr};
}

void lv_fs_stdio_set_path_hook(lv_fs_path_hook_t hook) {
    g_hook.store(hook);
}

std::string lv_fs_map_path(const char* path) {
    if (!path)
        return {};
    // A drive letter ("A:/...") names the same tree as the plain path.
    if (path[0] && path[1] == ':')
        path += 2;
    lv_fs_path_hook_t hook = g_hook.load();
    return hook ? hook(path) : std::string(path);
}

lv_fs_res_t lv_fs_open(lv_fs_file_t* file_p, const char* path, lv_fs_mode_t mode) {
    if (!file_p || !path)
        return LV_FS_RES_INV_PARAM;
    file_p->fp = nullptr;
    const char* m = mode == LV_FS_MODE_WR ? "wb" : (mode == (LV_FS_MODE_WR | LV_FS_MODE_RD) ? "rb+" : "rb");
    FILE* fp = std::fopen(lv_fs_map_path(path).c_str(), m);
    if (!fp)
        return LV_FS_RES_NOT_EX;
    file_p->fp = fp;
    return LV_FS_RES_OK;
}

lv_fs_res_t lv_fs_close(lv_fs_file_t* file_p) {
    if (!file_p || !file_p->fp)
        return LV_FS_RES_INV_PARAM;
    int rc = std::fclose(file_p->fp);
    file_p->fp = nullptr;
    return rc == 0 ? LV_FS_RES_OK : LV_FS_RES_FS_ERR;
}

lv_fs_res_t lv_fs_read(lv_fs_file_t* file_p, void* buf, uint32_t btr, uint32_t* br) {
    if (!file_p || !file_p->fp || !buf)
        return LV_FS_RES_INV_PARAM;
    size_t n = std::fread(buf, 1, btr, file_p->fp);
    if (br)
        *br = (uint32_t)n;
    return std::ferror(file_p->fp) ? LV_FS_RES_FS_ERR : LV_FS_RES_OK;
}

lv_fs_res_t lv_fs_seek(lv_fs_file_t* file_p, uint32_t pos, lv_fs_whence_t whence) {
    if (!file_p || !file_p->fp)
        return LV_FS_RES_INV_PARAM;
    int w = whence == LV_FS_SEEK_CUR ? SEEK_CUR : (whence == LV_FS_SEEK_END ? SEEK_END : SEEK_SET);
    return std::fseek(file_p->fp, (long)pos, w) == 0 ? LV_FS_RES_OK : LV_FS_RES_FS_ERR;
}

lv_fs_res_t lv_fs_tell(lv_fs_file_t* file_p, uint32_t* pos) {
    if (!file_p || !file_p->fp || !pos)
        return LV_FS_RES_INV_PARAM;
    long p = std::ftell(file_p->fp);
    if (p < 0)
        return LV_FS_RES_FS_ERR;
    *pos = (uint32_t)p;
    return LV_FS_RES_OK;
}

bool _lv_fs_load(const char* path, std::vector<uint8_t>& out) {
    out.clear();
    lv_fs_file_t f;
    if (lv_fs_open(&f, path, LV_FS_MODE_RD) != LV_FS_RES_OK)
        return false;
    uint8_t chunk[4096];
    uint32_t n = 0;
    bool ok = true;
    do {
        if (lv_fs_read(&f, chunk, sizeof chunk, &n) != LV_FS_RES_OK) {
            ok = false;
            break;
        }
        out.insert(out.end(), chunk, chunk + n);
    } while (n == sizeof chunk);
    lv_fs_close(&f);
    return ok;
}

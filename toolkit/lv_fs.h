#pragma once
// The file system: plain absolute paths ("/update/load.json") opened with the C library. A
// path hook maps them first (the simulated board puts them below its runtime root).
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

typedef enum {
    LV_FS_RES_OK = 0,
    LV_FS_RES_HW_ERR,
    LV_FS_RES_FS_ERR,
    LV_FS_RES_NOT_EX,
    LV_FS_RES_FULL,
    LV_FS_RES_LOCKED,
    LV_FS_RES_DENIED,
    LV_FS_RES_BUSY,
    LV_FS_RES_TOUT,
    LV_FS_RES_NOT_IMP,
    LV_FS_RES_OUT_OF_MEM,
    LV_FS_RES_INV_PARAM,
    LV_FS_RES_UNKNOWN,
} lv_fs_res_t;

typedef enum {
    LV_FS_MODE_WR = 0x01,
    LV_FS_MODE_RD = 0x02,
} lv_fs_mode_t;

typedef enum {
    LV_FS_SEEK_SET = 0x00,
    LV_FS_SEEK_CUR = 0x01,
    LV_FS_SEEK_END = 0x02,
} lv_fs_whence_t;

typedef struct {
    FILE* fp;
} lv_fs_file_t;

// Maps a path before it is opened (NULL: used as given).
typedef std::string (*lv_fs_path_hook_t)(std::string_view path);
void lv_fs_stdio_set_path_hook(lv_fs_path_hook_t hook);
// The host path a toolkit path opens.
std::string lv_fs_map_path(const char* path);

lv_fs_res_t lv_fs_open(lv_fs_file_t* file_p, const char* path, lv_fs_mode_t mode);
lv_fs_res_t lv_fs_close(lv_fs_file_t* file_p);
lv_fs_res_t lv_fs_read(lv_fs_file_t* file_p, void* buf, uint32_t btr, uint32_t* br);
lv_fs_res_t lv_fs_seek(lv_fs_file_t* file_p, uint32_t pos, lv_fs_whence_t whence);
lv_fs_res_t lv_fs_tell(lv_fs_file_t* file_p, uint32_t* pos);
// The whole file; false when it cannot be read.
bool _lv_fs_load(const char* path, std::vector<uint8_t>& out);

#include "toolkit/lv_freetype.h"

#include "toolkit/lv_freetype_cache.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_CACHE_H
#include FT_SIZES_H
#include FT_MODULE_H
#include FT_SYSTEM_H

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "toolkit/lv_log.h"
#include "toolkit/lv_mem.h"

namespace {
// One face per font file: the fonts of one file at different sizes share it, so that the cache
// keeps one parsed face per file and only a size per font (a face of its own per size made
// the cache close faces and parse their files again whenever more sizes were in use than it
// keeps faces).
struct FaceId {
    char* path;
    unsigned users;
};

struct FontDsc {
    FaceId* face_id;
    uint16_t size;
    uint16_t style;
};

FT_Library g_library = nullptr;
FTC_Manager g_manager = nullptr;
FTC_CMapCache g_cmap = nullptr;
FTC_SBitCache g_sbit = nullptr;
FTC_SBit g_last_sbit = nullptr;
std::string g_default_path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
// The default face at the sizes asked for (14 px is the default font); a null entry failed.
std::map<uint16_t, lv_font_t*> g_default_fonts;
// The cache's room when the first font opens it: a face per font file and a size per font
// (file and pixel size) the screens use, so that drawing a text does not close a face or size
// and open it again (FreeType's own default keeps two faces and four sizes).
constexpr uint16_t kCachedFaces = 16;
constexpr uint16_t kCachedSizes = 64;
// The faces in use, by file.
std::map<std::string, FaceId*> g_faces;
// Glyph rows copied out when FreeType pads them.
uint8_t* g_unpadded = nullptr;
size_t g_unpadded_size = 0;

// FreeType's cache manager leaves some of its counters as the allocator found them (the
// manager record is allocated without clearing); with stale counters it may flush every cache
// on each look-up. The library therefore gets an allocator that hands out cleared memory.
void* ft_alloc(FT_Memory, long size) {
    return calloc(1, (size_t)size);
}
void ft_free(FT_Memory, void* block) {
    free(block);
}
void* ft_realloc(FT_Memory, long, long new_size, void* block) {
    return realloc(block, (size_t)new_size);
}
FT_MemoryRec_ g_ft_memory = {nullptr, ft_alloc, ft_free, ft_realloc};

FT_Error new_library(FT_Library* lib) {
    FT_Error err = FT_New_Library(&g_ft_memory, lib);
    if (err)
        return err;
    FT_Add_Default_Modules(*lib);
    FT_Set_Default_Properties(*lib);
    return 0;
}

FT_Error face_requester(FTC_FaceID face_id, FT_Library library, FT_Pointer, FT_Face* aface) {
    auto* id = (FaceId*)face_id;
    FT_Error err = FT_New_Face(library, id->path, 0, aface);
    if (err)
        LV_LOG_ERROR("FT_New_Face error:%d\n", err);
    return err;
}

bool get_glyph_dsc_cb_cache(const lv_font_t* font, lv_font_glyph_dsc_t* dsc, uint32_t letter,
                            uint32_t letter_next) {
    (void)letter_next;
    if (letter < 0x20) {
        memset(dsc, 0, sizeof *dsc);
        return true;
    }
    auto* fd = (const FontDsc*)font->dsc;
    FT_Face face;
    {
        std::lock_guard<std::mutex> l(_lv_ft_face_mutex());
        if (FTC_Manager_LookupFace(g_manager, (FTC_FaceID)fd->face_id, &face))
            return false;
    }
    FT_Int cmap_index = face->charmap ? FT_Get_Charmap_Index(face->charmap) : 0;
    FT_UInt glyph_index = FTC_CMapCache_Lookup(g_cmap, (FTC_FaceID)fd->face_id, cmap_index, letter);
    FTC_ImageTypeRec type;
    type.face_id = (FTC_FaceID)fd->face_id;
    type.width = fd->size;
    type.height = fd->size;
    type.flags = FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL;
    FTC_SBit sbit = nullptr;
    if (FTC_SBitCache_Lookup(g_sbit, &type, glyph_index, &sbit, nullptr)) {
        LV_LOG_ERROR("SBitCache_Lookup error");
        return false;
    }
    g_last_sbit = sbit;
    dsc->adv_w = (uint16_t)sbit->xadvance;
    dsc->box_w = sbit->width;
    dsc->box_h = sbit->height;
    dsc->ofs_x = sbit->left;
    dsc->ofs_y = (int16_t)(sbit->top - sbit->height);
    dsc->bpp = 8;
    return true;
}

// The bitmap of the last look-up: the renderer asks for it right after the descriptor.
const uint8_t* ft_glyph_bitmap(const lv_font_t*, uint32_t) {
    if (!g_last_sbit)
        return nullptr;
    FTC_SBit s = g_last_sbit;
    if (s->pitch == s->width || s->height == 0)
        return s->buffer;
    size_t need = (size_t)s->width * s->height;
    if (need > g_unpadded_size) {
        g_unpadded = (uint8_t*)lv_mem_realloc(g_unpadded, need);
        g_unpadded_size = g_unpadded ? need : 0;
    }
    if (!g_unpadded)
        return nullptr;
    for (int r = 0; r < s->height; r++)
        memcpy(g_unpadded + (size_t)r * s->width, s->buffer + (size_t)r * s->pitch, s->width);
    return g_unpadded;
}

const lv_font_t* default_font(uint16_t px) {
    auto it = g_default_fonts.find(px);
    if (it != g_default_fonts.end())
        return it->second;
    lv_font_t*& slot = g_default_fonts[px];
    if (!lv_freetype_init(kCachedFaces, kCachedSizes, 0))
        return nullptr;
    lv_ft_info_t info;
    info.name = g_default_path.c_str();
    info.weight = px;
    info.style = FT_FONT_STYLE_NORMAL;
    info.font = nullptr;
    if (lv_ft_font_init(&info))
        slot = info.font;
    return slot;
}

// The face of a file, shared with the other fonts of the file; null when out of memory.
FaceId* take_face(const char* file) {
    auto it = g_faces.find(file);
    if (it != g_faces.end()) {
        ++it->second->users;
        return it->second;
    }
    auto* id = (FaceId*)lv_mem_alloc(sizeof(FaceId));
    size_t n = strlen(file) + 1;
    char* path = (char*)lv_mem_alloc(n);
    if (!id || !path) {
        lv_mem_free(id);
        lv_mem_free(path);
        return nullptr;
    }
    memcpy(path, file, n);
    id->path = path;
    id->users = 1;
    g_faces.emplace(file, id);
    return id;
}

// A font gives its face back; the face is closed with the last font of its file.
void drop_face(FaceId* id) {
    if (--id->users > 0)
        return;
    if (g_manager)
        FTC_Manager_RemoveFaceID(g_manager, (FTC_FaceID)id);
    g_faces.erase(id->path);
    lv_mem_free(id->path);
    lv_mem_free(id);
}

void drop_default_fonts() {
    for (auto& [px, font] : g_default_fonts)
        if (font)
            lv_ft_font_destroy(font);
    g_default_fonts.clear();
}

} // namespace

const lv_font_t* _lv_ft_default_font(void) {
    return default_font(14);
}

const lv_font_t* _lv_ft_default_font_sized(uint16_t px) {
    return default_font(px);
}

std::mutex& _lv_ft_face_mutex() {
    static std::mutex m;
    return m;
}

void* _lv_ft_first_library() {
    return g_library;
}

void tk_font_set_default_path(const char* path) {
    drop_default_fonts();
    g_default_path = path ? path : "";
}

bool lv_freetype_init(uint16_t max_faces, uint16_t max_sizes, uint32_t max_bytes) {
    if (g_manager)
        return true;
    FT_Error err = new_library(&g_library);
    if (err) {
        LV_LOG_ERROR("init freeType error(%d)", err);
        g_library = nullptr;
        return false;
    }
    err = FTC_Manager_New(g_library, max_faces, max_sizes, max_bytes, face_requester, nullptr, &g_manager);
    if (err) {
        FT_Done_Library(g_library);
        g_library = nullptr;
        LV_LOG_ERROR("Failed to open cache manager");
        return false;
    }
    err = FTC_CMapCache_New(g_manager, &g_cmap);
    if (err) {
        LV_LOG_ERROR("Failed to open Cmap Cache");
        goto fail;
    }
    err = FTC_SBitCache_New(g_manager, &g_sbit);
    if (err) {
        LV_LOG_ERROR("Failed to open sbit cache");
        goto fail;
    }
    return true;
fail:
    FTC_Manager_Done(g_manager);
    FT_Done_Library(g_library);
    g_manager = nullptr;
    g_library = nullptr;
    return false;
}

void lv_freetype_destroy(void) {
    drop_default_fonts();
    if (g_manager)
        FTC_Manager_Done(g_manager);
    if (g_library)
        FT_Done_Library(g_library);
    g_manager = nullptr;
    g_library = nullptr;
    g_cmap = nullptr;
    g_sbit = nullptr;
    g_last_sbit = nullptr;
}

bool lv_ft_font_init(lv_ft_info_t* info) {
    if (!info || !info->name)
        return false;
    if (!g_manager && !lv_freetype_init(kCachedFaces, kCachedSizes, 0))
        return false;
    auto* dsc = (FontDsc*)lv_mem_alloc(sizeof(FontDsc));
    auto* font = (lv_font_t*)lv_mem_alloc(sizeof(lv_font_t));
    if (!dsc || !font) {
        lv_mem_free(dsc);
        lv_mem_free(font);
        return false;
    }
    FaceId* id = take_face(info->name);
    if (!id) {
        lv_mem_free(dsc);
        lv_mem_free(font);
        return false;
    }
    memset(font, 0, sizeof *font);
    dsc->face_id = id;
    dsc->size = info->weight;
    dsc->style = info->style;

    FTC_ScalerRec scaler;
    scaler.face_id = (FTC_FaceID)id;
    scaler.width = info->weight;
    scaler.height = info->weight;
    scaler.pixel = 1;
    scaler.x_res = 0;
    scaler.y_res = 0;
    FT_Size size;
    FT_Error err;
    {
        // The face first: a size looked up for a face that cannot be opened (a missing or
        // broken file) while the cache holds all the sizes it keeps makes FreeType close the
        // size it gave up twice.
        std::lock_guard<std::mutex> l(_lv_ft_face_mutex());
        FT_Face opened;
        err = FTC_Manager_LookupFace(g_manager, (FTC_FaceID)id, &opened);
        if (!err)
            err = FTC_Manager_LookupSize(g_manager, &scaler, &size);
    }
    if (err) {
        LV_LOG_ERROR("Failed to LookupSize");
        drop_face(id);
        lv_mem_free(font);
        lv_mem_free(dsc);
        return false;
    }
    FT_Face face = size->face;
    font->get_glyph_dsc = get_glyph_dsc_cb_cache;
    font->get_glyph_bitmap = ft_glyph_bitmap;
    font->subpx = LV_FONT_SUBPX_NONE;
    font->line_height = (lv_coord_t)(size->metrics.height / 64);
    font->base_line = (lv_coord_t) - (size->metrics.descender / 64);
    font->underline_position = (int8_t)(FT_MulFix(face->underline_position, size->metrics.y_scale) / 64);
    int32_t thick = (int32_t)(FT_MulFix(face->underline_thickness, size->metrics.y_scale) / 64);
    font->underline_thickness = (int8_t)(thick < 1 ? 1 : thick);
    font->dsc = dsc;
    info->font = font;
    return true;
}

void lv_ft_font_destroy(lv_font_t* font) {
    if (!font)
        return;
    auto* dsc = (FontDsc*)font->dsc;
    if (dsc) {
        g_last_sbit = nullptr;
        drop_face(dsc->face_id);
        lv_mem_free(dsc);
    }
    lv_mem_free(font);
}

bool _lv_ft_cache_set_open(lv_ft_cache_set_t* set, uint16_t max_faces, uint16_t max_sizes,
                           uint32_t max_bytes) {
    memset(set, 0, sizeof *set);
    FT_Error err = FT_Init_FreeType(&set->library);
    if (err) {
        LV_LOG_ERROR("init freeType error(%d)", err);
        set->library = nullptr;
        return false;
    }
    if (FTC_Manager_New(set->library, max_faces, max_sizes, max_bytes, face_requester, nullptr, &set->manager)) {
        LV_LOG_ERROR("Failed to open cache manager");
        set->manager = nullptr;
        _lv_ft_cache_set_close(set);
        return false;
    }
    if (FTC_CMapCache_New(set->manager, &set->cmap)) {
        LV_LOG_ERROR("Failed to open Cmap Cache");
        _lv_ft_cache_set_close(set);
        return false;
    }
    if (FTC_SBitCache_New(set->manager, &set->sbit)) {
        LV_LOG_ERROR("Failed to open sbit cache");
        _lv_ft_cache_set_close(set);
        return false;
    }
    return true;
}

void _lv_ft_cache_set_close(lv_ft_cache_set_t* set) {
    if (set->manager) FTC_Manager_Done(set->manager);
    if (set->library) FT_Done_FreeType(set->library);
    memset(set, 0, sizeof *set);
}

FTC_FaceID _lv_ft_font_face_id(const lv_font_t* font) {
    if (!font || font->get_glyph_dsc != get_glyph_dsc_cb_cache || !font->dsc)
        return nullptr;
    return (FTC_FaceID)((const FontDsc*)font->dsc)->face_id;
}

uint16_t _lv_ft_font_size(const lv_font_t* font) {
    if (!font || font->get_glyph_dsc != get_glyph_dsc_cb_cache || !font->dsc)
        return 0;
    return ((const FontDsc*)font->dsc)->size;
}

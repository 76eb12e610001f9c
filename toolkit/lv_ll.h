#pragma once
// Doubly linked list of equally sized nodes on the toolkit's heap. The input-device list is
// one; callers that register a device themselves insert its record at the list's head.
#include <cstdint>

typedef uint8_t lv_ll_node_t;

typedef struct {
    uint32_t n_size;
    lv_ll_node_t* head;
    lv_ll_node_t* tail;
} lv_ll_t;

void _lv_ll_init(lv_ll_t* ll_p, uint32_t node_size);
void* _lv_ll_ins_head(lv_ll_t* ll_p);
void* _lv_ll_ins_tail(lv_ll_t* ll_p);
void _lv_ll_remove(lv_ll_t* ll_p, void* node_p); // unlinks, does not free
void _lv_ll_clear(lv_ll_t* ll_p);
void* _lv_ll_get_head(const lv_ll_t* ll_p);
void* _lv_ll_get_tail(const lv_ll_t* ll_p);
void* _lv_ll_get_next(const lv_ll_t* ll_p, const void* n_act);
void* _lv_ll_get_prev(const lv_ll_t* ll_p, const void* n_act);
uint32_t _lv_ll_get_len(const lv_ll_t* ll_p);
bool _lv_ll_is_empty(lv_ll_t* ll_p);

#define _LV_LL_READ(list, i)                                                                                 \
    for (i = (decltype(i))_lv_ll_get_head(list); i != NULL; i = (decltype(i))_lv_ll_get_next(list, i))

// Global lists of the toolkit, reached by name.
#define LV_GC_ROOT(x) (*_lv_gc_root_##x())
lv_ll_t* _lv_gc_root__lv_indev_ll();
lv_ll_t* _lv_gc_root__lv_disp_ll();

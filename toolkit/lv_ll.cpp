#include "toolkit/lv_ll.h"

#include "toolkit/lv_mem.h"

// Node layout: [payload n_size bytes][prev pointer][next pointer].
namespace {
lv_ll_node_t** prev_of(const lv_ll_t* ll, const void* n) {
    return (lv_ll_node_t**)((uint8_t*)n + ll->n_size);
}
lv_ll_node_t** next_of(const lv_ll_t* ll, const void* n) {
    return (lv_ll_node_t**)((uint8_t*)n + ll->n_size + sizeof(lv_ll_node_t*));
}
uint32_t aligned(uint32_t s) {
    return (s + 7u) & ~7u;
}
} // namespace

void _lv_ll_init(lv_ll_t* ll, uint32_t node_size) {
    ll->head = nullptr;
    ll->tail = nullptr;
    ll->n_size = aligned(node_size);
}

void* _lv_ll_ins_head(lv_ll_t* ll) {
    auto* n = (lv_ll_node_t*)lv_mem_alloc(ll->n_size + 2 * sizeof(lv_ll_node_t*));
    if (!n)
        return nullptr;
    *prev_of(ll, n) = nullptr;
    *next_of(ll, n) = ll->head;
    if (ll->head)
        *prev_of(ll, ll->head) = n;
    ll->head = n;
    if (!ll->tail)
        ll->tail = n;
    return n;
}

void* _lv_ll_ins_tail(lv_ll_t* ll) {
    auto* n = (lv_ll_node_t*)lv_mem_alloc(ll->n_size + 2 * sizeof(lv_ll_node_t*));
    if (!n)
        return nullptr;
    *next_of(ll, n) = nullptr;
    *prev_of(ll, n) = ll->tail;
    if (ll->tail)
        *next_of(ll, ll->tail) = n;
    ll->tail = n;
    if (!ll->head)
        ll->head = n;
    return n;
}

void _lv_ll_remove(lv_ll_t* ll, void* node) {
    if (!node)
        return;
    lv_ll_node_t* p = *prev_of(ll, node);
    lv_ll_node_t* n = *next_of(ll, node);
    if (p)
        *next_of(ll, p) = n;
    else
        ll->head = n;
    if (n)
        *prev_of(ll, n) = p;
    else
        ll->tail = p;
}

void _lv_ll_clear(lv_ll_t* ll) {
    void* i = _lv_ll_get_head(ll);
    while (i) {
        void* nx = _lv_ll_get_next(ll, i);
        _lv_ll_remove(ll, i);
        lv_mem_free(i);
        i = nx;
    }
}

void* _lv_ll_get_head(const lv_ll_t* ll) {
    return ll ? ll->head : nullptr;
}
void* _lv_ll_get_tail(const lv_ll_t* ll) {
    return ll ? ll->tail : nullptr;
}
void* _lv_ll_get_next(const lv_ll_t* ll, const void* n) {
    return n ? *next_of(ll, n) : nullptr;
}
void* _lv_ll_get_prev(const lv_ll_t* ll, const void* n) {
    return n ? *prev_of(ll, n) : nullptr;
}

uint32_t _lv_ll_get_len(const lv_ll_t* ll) {
    uint32_t c = 0;
    for (void* i = _lv_ll_get_head(ll); i; i = _lv_ll_get_next(ll, i))
        c++;
    return c;
}

bool _lv_ll_is_empty(lv_ll_t* ll) {
    return ll == nullptr || ll->head == nullptr;
}

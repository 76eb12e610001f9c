#include "plugins/scpi/parser/scpi_value.h"

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

int32_t truncate_saturated(double x) {
    if (std::isnan(x))
        return 0;
    if (x >= static_cast<double>(INT32_MAX))
        return INT32_MAX;
    if (x <= static_cast<double>(INT32_MIN))
        return INT32_MIN;
    return static_cast<int32_t>(x);
}

// Setters overwrite: a value handed to a handler may hold anything before it is filled.
void set_plain(scpi_value_t* v, int kind, double number, int32_t integer, int unit) {
    memset(v, 0, sizeof *v);
    v->kind = kind;
    v->number = number;
    v->integer = integer;
    v->unit = unit;
    v->base = 10;
}

double block_double(const scpi_value_t* v) {
    if (v->length > 7) {
        double d;
        memcpy(&d, v->raw, sizeof d);
        return d;
    }
    int32_t i;
    memcpy(&i, v->raw, sizeof i);
    return i;
}

int32_t block_int(const scpi_value_t* v) {
    int32_t i;
    memcpy(&i, v->raw, sizeof i);
    return i;
}

const scpi_value_t* slot(const scpi_context_t* ctx, int i) {
    if (!ctx || i < 0 || i >= ctx->value_count || i >= SCPI_VALUE_SLOTS)
        return nullptr;
    return &ctx->values[i];
}

} // namespace

void scpi_value_release(scpi_value_t* v) {
    if (!v)
        return;
    if (v->kind == SCPI_VAL_STRING)
        free(v->data);
    memset(v, 0, sizeof *v);
}

void scpi_value_set_suffix(scpi_value_t* v, int x) { set_plain(v, SCPI_VAL_SUFFIX, x, x, 0); }
void scpi_value_set_enum(scpi_value_t* v, int x) { set_plain(v, SCPI_VAL_CHOICE, x, x, 0); }
void scpi_value_set_double(scpi_value_t* v, double x, int unit) {
    set_plain(v, SCPI_VAL_NUMBER, x, truncate_saturated(x), unit);
}
void scpi_value_set_int(scpi_value_t* v, int x, int unit) { set_plain(v, SCPI_VAL_INTEGER, x, x, unit); }

char* scpi_value_set_string(scpi_value_t* v, const char* text, unsigned len) {
    if (!v)
        return nullptr;
    char* copy = static_cast<char*>(calloc(static_cast<size_t>(len) + 1, 1));
    if (!copy)
        return nullptr;
    if (len && text)
        memcpy(copy, text, len);
    set_plain(v, SCPI_VAL_STRING, 0.0, 0, 0);
    v->data = copy;
    v->length = len;
    return copy;
}

bool scpi_param_count_is(const scpi_context_t* ctx, int n) { return ctx && ctx->value_count == n; }
bool scpi_param_count_in(const scpi_context_t* ctx, int a, int b) {
    return ctx && a <= ctx->value_count && ctx->value_count <= b;
}
bool scpi_param_kind_is(const scpi_context_t* ctx, int i, int kind) {
    return ctx && i >= 0 && i < SCPI_VALUE_SLOTS && ctx->values[i].kind == kind;
}
bool scpi_param_unit_is(const scpi_context_t* ctx, int i, int unit) {
    return ctx && i >= 0 && i < SCPI_VALUE_SLOTS && ctx->values[i].unit == unit;
}

static bool get_integer_of_kind(const scpi_context_t* ctx, int i, int kind, int* out) {
    const scpi_value_t* v = slot(ctx, i);
    if (!v)
        return false;
    if (!out)
        return true;
    if (v->kind == kind) {
        *out = v->integer;
        return true;
    }
    *out = 0;
    return false;
}

bool scpi_param_get_enum(const scpi_context_t* ctx, int i, int* out) {
    return get_integer_of_kind(ctx, i, SCPI_VAL_CHOICE, out);
}
bool scpi_param_get_suffix(const scpi_context_t* ctx, int i, int* out) {
    return get_integer_of_kind(ctx, i, SCPI_VAL_SUFFIX, out);
}

bool scpi_param_get_double(const scpi_context_t* ctx, int i, double* out) {
    const scpi_value_t* v = slot(ctx, i);
    if (!v)
        return false;
    bool ok = false;
    double d = scpi_value_get_double(v, &ok);
    if (out)
        *out = d;
    return ok || !out;
}

bool scpi_param_get_int(const scpi_context_t* ctx, int i, int* out) {
    const scpi_value_t* v = slot(ctx, i);
    if (!v)
        return false;
    bool ok = false;
    int x = scpi_value_get_int(v, &ok);
    if (out)
        *out = x;
    return ok || !out;
}

bool scpi_param_get_string(const scpi_context_t* ctx, int i, char* dst, size_t dst_size) {
    const scpi_value_t* v = slot(ctx, i);
    if (!v || !dst || v->kind != SCPI_VAL_STRING || !v->data)
        return false;
    if (static_cast<size_t>(v->length) + 1 > dst_size)
        return false;
    memcpy(dst, v->data, v->length);
    dst[v->length] = '\0';
    return true;
}

int scpi_value_get_enum(const scpi_value_t* v, bool* ok) {
    bool good = v && v->kind == SCPI_VAL_CHOICE;
    if (ok)
        *ok = good;
    return good ? v->integer : 0;
}

double scpi_value_get_double(const scpi_value_t* v, bool* ok) {
    double d = 0.0;
    bool good = false;
    if (v && (v->kind == SCPI_VAL_NUMBER || v->kind == SCPI_VAL_INTEGER)) {
        d = v->number;
        good = true;
    } else if (v && v->kind == SCPI_VAL_BLOCK) {
        d = block_double(v);
        good = true;
    }
    if (ok)
        *ok = good;
    return d;
}

int scpi_value_get_int(const scpi_value_t* v, bool* ok) {
    int x = 0;
    bool good = false;
    if (v && (v->kind == SCPI_VAL_NUMBER || v->kind == SCPI_VAL_INTEGER)) {
        x = v->integer;
        good = true;
    } else if (v && v->kind == SCPI_VAL_BLOCK) {
        x = block_int(v);
        good = true;
    }
    if (ok)
        *ok = good;
    return x;
}

char* scpi_value_get_string(const scpi_value_t* v, char* dst, size_t dst_size, bool* ok) {
    bool good = v && dst && v->kind == SCPI_VAL_STRING && v->data && static_cast<size_t>(v->length) + 1 <= dst_size;
    if (ok)
        *ok = good;
    if (!good)
        return nullptr;
    memcpy(dst, v->data, v->length);
    dst[v->length] = '\0';
    return dst;
}

int scpi_channel_index(int n) { return n >= 1 && n <= 12 ? n - 1 : -1; }
int scpi_index_check(int n) { return n >= 0 && n <= 18 ? n : -1; }

void scpi_values_reset(scpi_context_t* ctx) {
    if (!ctx)
        return;
    for (scpi_value_t& v : ctx->values)
        scpi_value_release(&v);
    ctx->value_count = 0;
}

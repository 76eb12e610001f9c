#pragma once
// Typed values: setters for query results, slot accessors for handlers, value readers.
#include "plugins/scpi/parser/scpi_types.h"

// Query-result setters.
void scpi_value_set_suffix(scpi_value_t* v, int x);
void scpi_value_set_enum(scpi_value_t* v, int x);
void scpi_value_set_double(scpi_value_t* v, double x, int unit);
void scpi_value_set_int(scpi_value_t* v, int x, int unit);
// Copies len bytes (zero bytes included) into a fresh NUL-terminated heap copy; NULL and the
// value unchanged when memory runs out. Like every setter it overwrites v without reading it.
char* scpi_value_set_string(scpi_value_t* v, const char* text, unsigned len);
// Releases a string copy held by v and zero-fills it.
void scpi_value_release(scpi_value_t* v);

// Slot accessors; i counts over all slots of the command, header integers first.
bool scpi_param_count_is(const scpi_context_t* ctx, int n);
bool scpi_param_count_in(const scpi_context_t* ctx, int a, int b);
bool scpi_param_kind_is(const scpi_context_t* ctx, int i, int kind);
bool scpi_param_unit_is(const scpi_context_t* ctx, int i, int unit);
bool scpi_param_get_enum(const scpi_context_t* ctx, int i, int* out);
bool scpi_param_get_suffix(const scpi_context_t* ctx, int i, int* out);
bool scpi_param_get_double(const scpi_context_t* ctx, int i, double* out);
bool scpi_param_get_int(const scpi_context_t* ctx, int i, int* out);
// Copies the string with its NUL into dst of dst_size bytes; a string that does not fit is
// refused (false, dst untouched), like any slot that holds no string.
bool scpi_param_get_string(const scpi_context_t* ctx, int i, char* dst, size_t dst_size);

// Readers of a single value (ok may be NULL).
int scpi_value_get_enum(const scpi_value_t* v, bool* ok);
double scpi_value_get_double(const scpi_value_t* v, bool* ok);
int scpi_value_get_int(const scpi_value_t* v, bool* ok);
char* scpi_value_get_string(const scpi_value_t* v, char* dst, size_t dst_size, bool* ok);

// Header channel number 1..12 to index 0..11, else -1.
int scpi_channel_index(int n);
// 0..18 unchanged, else -1.
int scpi_index_check(int n);

// Releases the string copies held in the slots and zero-fills all of them.
void scpi_values_reset(scpi_context_t* ctx);

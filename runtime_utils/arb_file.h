#pragma once
// The arbitrary-wave file loader of the generator: binary ".bsv" (as the waveform save writes
// it) and text ".csv" files. A header of key lines between "[HEAD]:" and "[DATA]:" declares
// the sample count; the samples are resampled to the generator table's length and scaled to
// its amplitude.
//
//   [HEAD]:<length>            first line
//   VPP:<v> / MVPP:<v*100>     up to 10 key lines (table in arb_file.cpp)
//   [DATA]:<n>                 ends the header
//   samples                    .bsv: n little-endian int16; .csv: one decimal value a line
#include <cstdint>
#include <cstdio>

struct ArbHead {
    double frequency = 0;
    double vpp = 0;
    double offset = 0;
    double low_level = 0;
    double high_level = 0;
    double max = 524288.0; // "no value"
    double min = 524288.0;
    int32_t zip = 0;
    int32_t raw = 0; // more than 1,048,576 samples with whole 16-bit MAX and MIN
    double sample_rate = 0;
    int32_t points = 0;         // samples to load
    int32_t sample_counter = 0; // text samples stored
};

inline constexpr int kArbLineMax = 128;
inline constexpr int32_t kArbRawThreshold = 1048576;
inline constexpr int32_t kArbMaxPoints = 33554432;

// Loads count samples scaled to amplitude (about -amplitude/2 .. amplitude/2) into dest.
bool LoadArbFile(int amplitude, int count, int16_t* dest, const char* path);
// The same, offset by amplitude / 2 (0 .. about amplitude).
bool load_arb_file_unsigned(int amplitude, int count, uint16_t* dest, const char* path);

// Parses the header of an open file (left at the first sample).
bool load_arb_head(std::FILE* f, ArbHead* head);
bool load_arb_head_file(const char* path, ArbHead* head);
// Opens path, parses its header and reads at most `capacity` samples into buffer (".bsv" or
// ".csv" anywhere in the path chooses the reader; neither reads nothing). 10 when the path
// cannot be opened, else 0.
int load_arb_samples(const char* path, ArbHead* head, int16_t* buffer, int32_t capacity);
// Header, then samples (at most capacity); the .csv reader refuses a header without vpp.
bool read_arb_bsv(std::FILE* f, ArbHead* head, int16_t* buffer, int32_t capacity);
bool read_arb_csv(std::FILE* f, ArbHead* head, int16_t* buffer, int32_t capacity);

// Scales so that the largest sample maps to about amplitude/2 and the smallest to about
// -amplitude/2; a constant wave becomes all zeros.
void normalize_wave(int16_t* buffer, int count, int amplitude);
// source_count samples to dest_count samples: copy, pick or linear interpolation. source and
// dest are different buffers. Always true.
bool resample_wave(const int16_t* source, int source_count, int16_t* dest, int dest_count);
void resample_pick(const int16_t* source, int source_count, int16_t* dest, int dest_count);
void resample_interp(const int16_t* source, int source_count, int16_t* dest, int dest_count);

// Text helpers.
void parse_arb_key(const char* line, ArbHead* head);
bool parse_arb_head_text(const char* text, ArbHead* head, int* data_offset);
int get_text_line(const char* text, int line_number, char out[kArbLineMax]);
bool GetValueFromFileInt(const char* text, const char* pattern, int* out);
bool get_double_after_key(const char* line, const char* key, double* out);

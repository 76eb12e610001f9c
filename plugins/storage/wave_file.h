#pragma once
// The instrument's own waveform file (.dat): one channel's settings as a JSON text header, a
// 96-byte block descriptor, then the samples as 16-bit codes guarded by an MD5 digest. The
// descriptor and the block (plain or LZO1X-1 compressed) are also what the remote frame
// replies send. Loading a .dat file puts its samples and settings into a channel (normally a
// reference channel REFA..REFD, ids 8..11).
//
// Channel ids: 0..3 CH1..CH4, 4..7 math, 8..11 references, 12..15 FFT, 16 the digital channels.
// The loads change acquisition records: callers run them on the acquisition thread (which
// holds "mtxMainThread"), never from a UI handler directly.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct DATA_ZOOM_INFO;

struct ChannelParam {
    std::int32_t channel = 0;
    std::int64_t sample_rate = 0; // ps between samples
    std::int64_t x_start = 0;
    std::int64_t x_end = 0;
    double x_scale = 0;
    std::int16_t y_zero = 2048;
    float y_scale = 0; // mV per division
    double trigger_time = 0;
    std::int64_t trigger = 0;
    std::uint8_t invert = 0;
    std::int64_t depth = 0;
    float probe = 1.0f;
    std::uint8_t unit = 0; // 0 V, 1 A, 2 W, 3 U
    std::uint32_t color = 0;
};

struct DisplayParam {
    std::string model = "TALVENOXA";
    std::uint16_t x_grid = 8, y_grid = 8, x_mid = 510, y_mid = 292, x_pix = 125, y_pix = 53, y_start = 48,
                  y_end = 4048;
};

struct PixelInfoParam {
    std::uint8_t channel_total = 4;
    std::uint16_t bit_width = 16;
    std::uint8_t ch_start_bits = 8, color_start_bits = 0;
    std::uint16_t v_pix = 400, h_pix = 1000;
};

struct WaveFileHead {
    std::vector<ChannelParam> channels;
    DisplayParam display;
    PixelInfoParam pixel;
    void clear() { *this = WaveFileHead{}; }
};

// The 96-byte block descriptor, little-endian on disk.
inline constexpr std::size_t kWfDataHeadSize = 96;
struct WF_DataHead {
    std::uint8_t bytes[kWfDataHeadSize] = {};
    void clear();
    std::uint8_t channel() const { return bytes[0]; }
    bool compressed() const { return bytes[1] != 0; }
    std::uint8_t kind() const { return bytes[2]; }
    std::uint8_t code() const { return bytes[3]; }
    std::int32_t i32(std::size_t off) const;
    std::uint32_t length() const;
    void set_i32(std::size_t off, std::int32_t v);
    void set_length(std::uint32_t v);
    // The descriptor of a .dat file: channel id + 1, plain, kind 0, code 2, 1, 1, byte 32 = 12.
    static WF_DataHead for_dat(int channel);
};

// Buffer sizes of the largest waveform.
inline constexpr std::size_t kWaveTextMax = 400000;
inline constexpr std::size_t kWaveReadFloats = 100000;
inline constexpr std::size_t kWaveUnpackMax = 1024000;
inline constexpr int kRefPointsMax = 25000;
// The largest .dat file a reader takes: a header and a stored block of the buffers above.
inline constexpr std::size_t kWaveFileMax = kWaveTextMax + kWfDataHeadSize + kWaveTextMax;
// Channel ids of the channel table, 0 (CH1) to 16 (the digital channels).
inline constexpr int kLastChannelId = 16;
// No record holds more points than the acquisition memory.
inline constexpr std::int64_t kWaveDepthMax = 100000000;
// What a record's settings can be: a sample interval no longer than the slowest division
// (1000 s, in ps), the horizontal position's range (ps), the probe factors and the vertical
// position (the zero line, 2048 + the position cell's -4000..4000) the channels take. Volt and
// time scales lie within their tables (core/vertical/y_scale_table.h, core/horizontal/x_scale_table.h).
inline constexpr std::int64_t kWaveSampleTimeMax = 1000000000000000;
inline constexpr double kWaveTriggerTimeMax = 7e15;
inline constexpr float kWaveProbeMin = 0.001f;
inline constexpr float kWaveProbeMax = 20000.0f;
inline constexpr int kWaveYZeroMin = 2048 - 4000;
inline constexpr int kWaveYZeroMax = 2048 + 4000;

// Bytes per stored sample of a sample code.
int wave_code_bytes(int code);

// The header text (without a NUL) of the first `count` records; with pixel info on demand.
std::string gen_wave_head(const WaveFileHead& head, std::uint8_t count, bool pixel);
// Empty when count differs from the head's record count.
std::string gen_wave_head_checked(const WaveFileHead& head, std::uint8_t count, bool pixel);
void head_init(WaveFileHead& head, int channel, const DATA_ZOOM_INFO& record);

// Converts or copies count points (bytes for kinds 1, 4, 5) into the stored block, compressed
// when the descriptor says so; fills the length and digest. The stored length, 0 on failure.
std::size_t gen_wave_data(std::vector<std::uint8_t>& dst, const void* samples, std::size_t count, WF_DataHead& desc);
// LZO1X-1 of src into dst; the compressed length, 0 on failure.
std::size_t compress_block(std::vector<std::uint8_t>& dst, const std::uint8_t* src, std::size_t length);

// 0, -1 (no data, or the name is not a plain file name), or the WriteDataToFile result.
int save_wave_dat(const std::string& dir, const std::string& name, int channel);

// The whole file; empty when it cannot be read, is no regular file or is larger than
// kWaveFileMax.
std::string read_file_text(const std::string& dir, const std::string& name);
// The header length (through the first CR LF) or -1 not JSON, -2 no channel array, -3 unknown
// unit, -4 no line end; -5 a missing or malformed field, or one that does not fit its record or
// the instrument: a channel outside the table, a sample interval that is not positive, a depth
// of no points or beyond the acquisition memory, positions (xStart < xEnd) outside the record's
// depth, a trigger point its trigger time does not bring inside the record (Trigger +
// TriggerTime / SampleRate outside 0..Depth), time or volt scales outside their tables, a
// trigger time, probe or zero line beyond the settings' ranges, a second record of a channel,
// a key given twice.
int parse_wave_head(const std::string& text, WaveFileHead& head);
// Samples restored into dst (capacity in bytes); 0 without a record; -1 bad descriptor or size,
// -2 digest mismatch, -3 decompression failure, -4 a block that is not the first record's: of
// another channel, in an unknown sample code, or not exactly its depth of points (or more than
// dst holds).
int check_wave_block(const std::uint8_t* block, std::size_t size, float* dst, std::size_t capacity,
                     const WaveFileHead& head);
std::size_t restore_samples(const std::uint8_t* bytes, std::size_t length, float* dst, std::size_t capacity, int code);
// Samples read; 0 on any failure (prompt 51 for a bad file).
int read_wave_file(const std::string& dir, const std::string& name, WaveFileHead& head, float* dst,
                   std::size_t capacity);

std::int64_t load_wave_head(const WaveFileHead& head, int channel);
int load_wave_to_channel(const std::string& dir, const std::string& name, int channel);
int load_ref_wave_file(const std::string& dir, const std::string& name, int channel);
// load_ref_wave_file handed to the acquisition thread (it holds "mtxMainThread" there): the way
// a UI handler loads a reference. False when the queue refused it (prompt 51 then).
bool post_ref_wave_load(const std::string& dir, const std::string& name, int channel);
// The channel's record and samples (length in bytes) for a copy into a reference channel.
int capture_channel_wave(WaveFileHead& head, float* dst, std::size_t* length, int channel);
int load_ref_from_buffer(const WaveFileHead& head, const float* samples, std::size_t length, int channel);

// The header of the enabled analog channels (with pixel info) for the remote frame transfer:
// its length in buf, 0 when it does not fit.
std::size_t write_frame_file_header(std::uint8_t* buf, std::size_t size);

#pragma once

namespace osc::jitter {

// The nine jitter figures of one run. Inside a SignalRecord they are in samples; the
// analysis object reports the same record in seconds.
class JitterResult {
public:
    float TiePeak() const { return tiePeak_; }
    float Dj() const { return dj_; }
    float Pj() const { return pj_; }
    float Rj() const { return rj_; }
    float Tj() const { return tj_; }
    float TjAtBer() const { return tjAtBer_; }
    float Isi() const { return isi_; }
    float Ddj() const { return ddj_; }
    float Dcd() const { return dcd_; }

    void SetTiePeak(float v) { tiePeak_ = v; }
    void SetDj(float v) { dj_ = v; }
    void SetPj(float v) { pj_ = v; }
    void SetRj(float v) { rj_ = v; }
    void SetTj(float v) { tj_ = v; }
    void SetTjAtBer(float v) { tjAtBer_ = v; }
    void SetIsi(float v) { isi_ = v; }
    void SetDdj(float v) { ddj_ = v; }
    void SetDcd(float v) { dcd_ = v; }

private:
    float tiePeak_ = 0.0f;
    float dj_ = 0.0f;
    float pj_ = 0.0f;
    float rj_ = 0.0f;
    float tj_ = 0.0f;
    float tjAtBer_ = 0.0f;
    float isi_ = 0.0f;
    float ddj_ = 0.0f;
    float dcd_ = 0.0f;
};

} // namespace osc::jitter

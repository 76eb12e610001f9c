#pragma once
// The components a decomposition method reports, in sample periods. A quiet NaN marks a
// component the method does not determine.
namespace osc::jitter {

class JitterComponents {
public:
    JitterComponents() = default;
    JitterComponents(float dj, float pj, float rj, float tj, float tjAtBer)
        : dj_(dj), pj_(pj), rj_(rj), tj_(tj), tjAtBer_(tjAtBer)
    {
    }

    float Dj() const { return dj_; }
    float Pj() const { return pj_; }
    float Rj() const { return rj_; }
    float Tj() const { return tj_; }
    float TjAtBer() const { return tjAtBer_; }
    JitterComponents& SetDj(float v) { dj_ = v; return *this; }
    JitterComponents& SetPj(float v) { pj_ = v; return *this; }
    JitterComponents& SetRj(float v) { rj_ = v; return *this; }
    JitterComponents& SetTj(float v) { tj_ = v; return *this; }
    JitterComponents& SetTjAtBer(float v) { tjAtBer_ = v; return *this; }

private:
    float dj_ = 0.0f;
    float pj_ = 0.0f;
    float rj_ = 0.0f;
    float tj_ = 0.0f;
    float tjAtBer_ = 0.0f;
};

} // namespace osc::jitter

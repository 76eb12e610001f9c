#pragma once
// The eye measurements of one run, as published.
namespace osc::jitter {

class EyeSummary {
public:
    float OneLevel() const { return oneLevel_; }
    float ZeroLevel() const { return zeroLevel_; }
    float EyeAmplitude() const { return eyeAmplitude_; }
    float EyeHeight() const { return eyeHeight_; }
    float EyeWidth() const { return eyeWidth_; }
    float EyeCrossRatio() const { return eyeCrossRatio_; }
    float ExtinctionRatio() const { return extinctionRatio_; }
    float QFactor() const { return qFactor_; }
    void SetOneLevel(float v) { oneLevel_ = v; }
    void SetZeroLevel(float v) { zeroLevel_ = v; }
    void SetEyeAmplitude(float v) { eyeAmplitude_ = v; }
    void SetEyeHeight(float v) { eyeHeight_ = v; }
    void SetEyeWidth(float v) { eyeWidth_ = v; }
    void SetEyeCrossRatio(float v) { eyeCrossRatio_ = v; }
    void SetExtinctionRatio(float v) { extinctionRatio_ = v; }
    void SetQFactor(float v) { qFactor_ = v; }

private:
    float oneLevel_ = 0.0f;
    float zeroLevel_ = 0.0f;
    float eyeAmplitude_ = 0.0f;
    float eyeHeight_ = 0.0f;
    float eyeWidth_ = 0.0f;
    float eyeCrossRatio_ = 0.0f;
    float extinctionRatio_ = 0.0f;
    float qFactor_ = 0.0f;
};

} // namespace osc::jitter

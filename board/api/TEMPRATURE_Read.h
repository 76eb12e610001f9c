#pragma once
// Board temperatures in degrees Celsius. The out value is written only for a reading that
// produced a number; callers preset it (0, or -100 for "no reading").
class TEMPRATURE_Read {
public:
    // 1 for a usable reading, 0 otherwise (a negative sensor value is passed on with 0).
    virtual int get_temperature(int index, int* out) = 0;
    virtual int get_temperature(int index, float* out) = 0;

protected:
    ~TEMPRATURE_Read() = default;
};

// The board's temperature reader, created on first use.
TEMPRATURE_Read* get_tmp464();

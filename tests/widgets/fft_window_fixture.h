#pragma once
// The FFT waveform window's suites: the vertical, acquisition and FFT controllers for the whole
// suite, on the window fixture's root and screen.
#include "core/acquire/AcquireControl.h"
#include "core/vertical/YControl.h"
#include "plugins/math/FFTControl.h"
#include "tests/widgets/window_fixture.h"

namespace osc::test {

class FftWindowTest : public WindowTest {
protected:
    static void SetUpTestSuite() {
        WindowTest::SetUpTestSuite();
        if (!get_y_controller())
            create_y_controller();
        if (!get_acquire_controller())
            create_acquire_controller();
        fft_controller_init();
    }
    static void TearDownTestSuite() {
        fft_controller_destroy_for_test();
        WindowTest::TearDownTestSuite();
    }
};

} // namespace osc::test

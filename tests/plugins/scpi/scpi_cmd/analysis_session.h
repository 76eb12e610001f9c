#pragma once
// The session over the simulated board with the math and FFT controllers and their layers, as
// the start-up stacks them, with the AI, FFT, function and math groups and the waveform group
// whose read engine the AI commands use.
#include "tests/plugins/math/math_sim_board.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_ai.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_fft.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_function.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_math.h"
#include "tests/plugins/scpi/scpi_cmd/scpi_cmd_session.h"
#include "plugins/scpi/scpi_cmd/scpi_cmd_waveform.h"

class AnalysisSession : public ScpiCmdSession {
protected:
    static void SetUpTestSuite() { osc::test::math_sim_board(); }
    void SetUp() override {
        ScpiCmdSession::SetUp();
        scpi_cmd_waveform_register();
        scpi_cmd_ai_register();
        scpi_cmd_fft_register();
        scpi_cmd_function_register();
        scpi_cmd_math_register();
    }

    // The errors a command leaves, the queue emptied first.
    std::vector<int> errors_of(const std::string& msg) {
        errors();
        send(msg);
        return errors();
    }
};

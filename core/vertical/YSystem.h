#pragma once
// Brings the vertical settings of the four analog channels into the hardware: baseline
// and gain through the channel set, the software ground of ground-coupled channels, the
// open-channel mask, and the ADC's auto-calibration. Its operations run as hardware
// command callbacks on the acquisition thread; calibration calls the baseline directly.
#include "board/api/CHANNEL_HW_INFO.h"

class AcquireSystem;
class ChannelSet;
class YControl;

class YSystem {
public:
    // `set` may be null (no front end): the channel-set steps are then skipped.
    YSystem(ChannelSet* set, YControl* control);

    void link_acquire_system(AcquireSystem* a);
    double get_temperature_delta(int ch);
    void adjust_channel_vertical_baseline(int ch);
    void adjust_vertical_gain();
    void rebaseline_open_channels();
    void adc_auto_calibration();
    void set_opened_channel_bits(bool only_with_data);
    // The registered form of the open-channel mask (every open channel counts).
    void set_opened_channel_bits_hw() { set_opened_channel_bits(false); }

    // Binds the callbacks under their registered names.
    void bind_callbacks();

private:
    ChannelSet* set_;
    AcquireSystem* acquire_system_ = nullptr;
    YControl* control_;
};

// Creates the process's vertical system and controller once (1); later calls keep the first.
// The front end's sources the vertical side fills: each channel's record from its model
// (the trigger path stays empty: this board has no trigger-path relay to set).
struct MsoIoSources;
MsoIoSources vertical_mso_io_sources(YControl* c);
// The front end's questions to the core, answered where the channel set meets it: the
// acquisition's state and the channel-mode register through the register operations, the
// start-up set-up's steps in the channel models of `c` and in the hardware command pass.
struct FrontEndLinks;
FrontEndLinks vertical_front_end_links(YControl* c);
int create_y_system();
YSystem* get_y_system();

#pragma once
// The simulated board's I2C bus: its device node "/dev/i2c-1" below the runtime root (the
// node must exist) reaches the EEPROM.
#include "board/sim/eeprom/SimEeprom.h"
#include "platform/i2c_transport.h"

class SimI2cTransport : public osc::I2cTransport {
public:
    static constexpr const char* DEVICE_NODE = "/dev/i2c-1";

    int open(const char* host_path) override;
    int set_timeout(int, int) override { return 0; }
    int set_retries(int, int) override { return 0; }
    int transfer(int handle, osc::I2cMsg* msgs, int count) override;
    void close(int) override {}

    SimEeprom& eeprom() { return eeprom_; }
    // The node cannot be opened (as if the driver were missing).
    void fail_open(bool on) { fail_open_ = on; }

private:
    SimEeprom eeprom_;
    bool fail_open_ = false;
};

// The board's bus, and its installation as the process's I2C transport.
SimI2cTransport& sim_i2c();
void sim_install_i2c();

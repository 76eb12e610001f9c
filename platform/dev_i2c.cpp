#include "platform/dev_i2c.h"

#include "platform/sys_path.h"

#include <cstdio>
#include <string>

dev_i2c::~dev_i2c() {
    delete[] msgs_[0].buf;
    delete[] msgs_[1].buf;
}

int dev_i2c::init(const char* path, std::uint8_t base_slave, std::uint8_t addr_bytes) {
    path_ = path;
    base_slave_ = base_slave;
    addr_bytes_ = addr_bytes;
    fd_ = -1;
    for (auto& m : msgs_) {
        if (!m.buf)
            m.buf = new std::uint8_t[MSG_BUF_LEN]();
    }
    msg_count_ = 0;
    osc::I2cTransport& t = osc::i2c_transport();
    fd_ = t.open(osc::sys_path(path ? path : "").c_str());
    if (fd_ < 0) {
        std::perror("open eeprom");
        fd_ = -1;
        return -1;
    }
    t.set_timeout(fd_, 10);
    t.set_retries(fd_, 1);
    return 0;
}

#pragma once
// The factory self-test selection: which interfaces the production test exercises, read
// at start from the data partition, and the board's id card.
#include "runtime_utils/Singleton_template.h"

#include <string>

class FactoryTest : public Singleton_template<FactoryTest> {
public:
    static constexpr const char* kIdCardPath = "/run/media/mmcblk0p7/id_card";
    static constexpr const char* kSelectionPath = "/run/media/mmcblk0p7/factory_test";

    // Clears everything, then reads both files; missing files or a selection line that is
    // not a JSON object leave the flags false.
    void load();

    bool udisk = false, mouse = false, keyboard = false, usbdev = false, network = false, clock = false,
         trigger = false;
    std::string id_card;    // first line, at most 63 characters
    std::string selection;  // first line, at most 255 characters

private:
    friend class Singleton_template<FactoryTest>;
    FactoryTest() = default;
};

#pragma once
// Base of the objects that can push all of their settings to the hardware at once. Every
// live object is listed in construction order; sync_all_hw_objects() asks each in turn
// (after a stored setup was loaded and after the defaults were restored).
class kel_interface_hw_sync {
public:
    kel_interface_hw_sync();
    virtual ~kel_interface_hw_sync();
    kel_interface_hw_sync(const kel_interface_hw_sync&) = delete;
    kel_interface_hw_sync& operator=(const kel_interface_hw_sync&) = delete;

    virtual void sync_to_hw() = 0;
};

void sync_all_hw_objects();

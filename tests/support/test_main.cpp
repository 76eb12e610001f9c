// The main of every test program: test programs check the lock order (a take against it
// aborts, naming both locks), which the instrument itself does not pay for.
#include "base/lock_order.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    lock_order::set_checking(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

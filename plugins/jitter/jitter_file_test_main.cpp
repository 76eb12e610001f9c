// jitter_file_test: analyses the sample file "/data4g.txt" below the runtime root (OSC_ROOT)
// and prints the processor time of each stage.
#include "plugins/jitter/JitterFileTest.h"

int main() { return osc::jitter::jitter_file_test(); }

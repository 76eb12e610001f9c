#pragma once
// Runs one analysis over the sample file "/data4g.txt" (below the runtime root) and prints
// the processor time of each stage. Returns 0, or non-zero (with a message on standard
// error) when the file holds a value that is not a number or a stage fails unexpectedly.
namespace osc::jitter {

int jitter_file_test();

} // namespace osc::jitter

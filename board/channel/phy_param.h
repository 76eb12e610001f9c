#pragma once
// The front-end tuning values as the text file "/phy_param.txt": per channel i (0..3) the
// lines "gain1_i:v", "gain2_i:v", "pre_offset_i:v", "bw_i:v", CR LF line ends.
inline constexpr const char* kPhyParamFile = "/phy_param.txt";

void write_phy_param();
// Reads the file by line position; without a file, writes it from the current values.
void read_phy_param();

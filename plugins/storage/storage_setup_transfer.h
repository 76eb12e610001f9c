#pragma once
// Whole setups as buffers for the remote setup commands, carried through a file in a RAM
// file system that is mounted only for the transfer. The callers hold "mtxMainThread".
#include <cstddef>
#include <cstdint>

inline constexpr const char* kSetupRamfsDir = "/mnt/ramfs";
inline constexpr const char* kSetupRamfsFile = "/mso.set";

// Imports the setup bytes and applies them to the channels, the hardware and the texts.
// 0, or -1 when the file could not be written or the import rejected it.
int Storage_LoadSetParamBuff(const char* data, int length);
int Storage_LoadSetParamBuff(const char* data, std::uint32_t length);
// Exports the current setup into the RAM file system, which stays mounted: 0, 2 no space,
// 255 other error.
int Storage_SaveSetRamfs();
// Exports and reads the setup back into dest: the byte count, 0 on any failure or when it
// does not fit. Unmounts in every case.
std::size_t Storage_SaveSetParamBuff(char* dest, std::size_t capacity);

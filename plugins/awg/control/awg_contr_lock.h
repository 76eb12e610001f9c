#pragma once
// What the generator controller's sources share: the lock at each operation's entry
// (recursive: operations call each other), a channel's cells and its register channel.
#include "plugins/awg/awg_model.h"
#include "base/named_lock.h"

#include <cstdint>
#include <mutex>

namespace awg_contr {
inline const awg_channel_cells& cells(int ch) { return awg_model::instance()->ch(ch); }
inline std::uint8_t hw(awg_ch_id_t ch) { return static_cast<std::uint8_t>(ch); }
} // namespace awg_contr

inline constexpr const char* kAwgControlMutexName = "awg_contr_mtx";

#define AWG_CONTR_LOCK(site) named_lock<std::recursive_mutex> awg_lock_(mtx_, kAwgControlMutexName, site)

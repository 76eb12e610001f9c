#include "core/mso/acq_memory_loan.h"

#include <atomic>

namespace {
std::atomic<bool> g_lent{false};
} // namespace

void lend_acquisition_memory(bool lent) { g_lent.store(lent); }
bool acquisition_memory_lent() { return g_lent.load(); }

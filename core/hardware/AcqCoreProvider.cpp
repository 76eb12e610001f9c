#include "core/hardware/AcqCoreProvider.h"

#include <atomic>

namespace {
AcqCoreProvider g_absent;
std::atomic<AcqCoreProvider*> g_provider{&g_absent};
} // namespace

AcqCoreProvider& acq_core() { return *g_provider.load(); }

void set_acq_core_provider(AcqCoreProvider* provider) { g_provider.store(provider ? provider : &g_absent); }

/*
 * One process-wide flag, read and cleared in a single exchange, so a report is taken at most once.
 */
#include "platform/ChooserFailure.h"

#include <atomic>

namespace {

std::atomic<bool> g_failed{false};

}  // namespace

namespace ChooserFailure {

void Clear() { g_failed.store(false); }

void Report() { g_failed.store(true); }

bool Take() { return g_failed.exchange(false); }

}  // namespace ChooserFailure

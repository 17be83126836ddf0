/*
 * Swaps the held signal, taking the new reference before giving up the old.
 */
#include "behaviors/SignalLink.h"

#include "results/Signal.h"

void SignalLink::Set(TSignal* signal) {
    if (signal == m_signal) return;
    if (signal != nullptr) signal->AddRef();
    TSignal* old = m_signal;
    m_signal = signal;
    if (old != nullptr) old->Release();
}

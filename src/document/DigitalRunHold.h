#pragma once
// A dialog opened on a running digital circuit must not see the circuit
// change under it: the run is held while the dialog is up and resumes after,
// unless something the dialog did stopped it meanwhile.
#include "document/CktDoc.h"

// Step periods of the two running modes, in milliseconds.
inline constexpr int kDigitalGoPeriodMs = 1;
inline constexpr int kDigitalGoSlowlyResumeMs = 750;

// Puts a run mode back and re-arms the step timer for it.
inline void ResumeDigitalRun(CCktDoc* doc, int mode) {
    if (doc == nullptr) return;
    doc->digitalRunMode = mode;
    if (mode == 1) doc->RestartStepTimer(kDigitalGoPeriodMs);
    if (mode == 2) doc->RestartStepTimer(kDigitalGoSlowlyResumeMs);
}

class DigitalRunHold {
public:
    explicit DigitalRunHold(CCktDoc* doc) : m_doc(doc) {
        if (m_doc == nullptr) return;
        m_savedMode = m_doc->digitalRunMode;
        m_doc->digitalRunMode = 0;
    }
    ~DigitalRunHold() { Resume(); }
    DigitalRunHold(const DigitalRunHold&) = delete;
    DigitalRunHold& operator=(const DigitalRunHold&) = delete;

    int SavedMode() const { return m_savedMode; }

    // Resumes now, only when the run is still stopped; later calls do nothing.
    void Resume() {
        if (m_doc == nullptr) return;
        CCktDoc* doc = m_doc;
        m_doc = nullptr;
        if (doc->digitalRunMode == 0) ResumeDigitalRun(doc, m_savedMode);
    }
    // Leaves the run stopped when the hold ends.
    void Release() { m_doc = nullptr; }

private:
    CCktDoc* m_doc = nullptr;
    int m_savedMode = 0;
};

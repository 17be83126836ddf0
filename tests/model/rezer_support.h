#pragma once
// Shared by the number and value tests.
#include "model/RezerNumber.h"

// Keeps the capital-M question out of tests that are not about it, and puts
// the user's earlier answer back afterwards.
class QuietM {
public:
    QuietM() : m_old(MQuestionSuppressed) { MQuestionSuppressed = true; }
    ~QuietM() { MQuestionSuppressed = m_old; }
    QuietM(const QuietM&) = delete;
    QuietM& operator=(const QuietM&) = delete;

private:
    bool m_old;
};

#pragma once
// A small circuit for the set-up form tests, built where the behavior
// headers may be included (they cannot sit beside the analysis headers):
// R1 (1k) from a to 0, R2 from a to b, V1 from a to 0.
#include <memory>

class CCktDoc;

class SweepCircuit {
public:
    SweepCircuit();
    ~SweepCircuit();
    CCktDoc& Doc();

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

// The application's built-in model types, as at start-up, and gone again.
void LoadBuiltInTypes();
void ClearBuiltInTypes();

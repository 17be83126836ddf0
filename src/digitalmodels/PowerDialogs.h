#pragma once
// The power and loading values of any digital model and the timing-check
// values of a clocked model, edited as texts and parsed back on OK.
#include <string>

class CDigitalModel;
class TDynDevModel;

// "Edit Power Parameters" (717).
struct CPowerParamsDlgData {
    std::string icc;  // staticI
    std::string cpd;  // CPD
    std::string cin;  // capIn
    std::string iih, iil, ioh, iol;
};

// "Edit Triggering Parameters" (719).
struct CTriggerParamsDlgData {
    std::string setup, hold, pulseWidth, maxFreq;
};

// The dialog on the model's seven values; each is parsed again from its
// text on OK. True on OK.
bool EditPowerParams(CDigitalModel& model);
// The dialog on the clocked model's four timing values. True on OK.
bool EditTriggerParams(TDynDevModel& model);

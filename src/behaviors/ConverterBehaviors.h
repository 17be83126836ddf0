#pragma once
// The circuit's automatic converters between analog and digital nets. A
// net rebuild that finds wires joining analog and digital model pins makes
// one A/D and one D/A converter; each gathers a digital and an analog pin
// per converted wire and writes one code-model element line with vector
// ports for all of them. A converter is never written to the circuit file
// and never hung on a part: its element text is empty, so the part writer
// never writes one.
#include <string>

#include "behaviors/Behavior.h"

class CConverterBehavior : public CBehavior {
public:
    CConverterBehavior() = default;
    // The converter belongs to the document alone: the last reference frees
    // it together with its pins.
    void Delete() override;
    // Made afresh by every net rebuild, never written.
    bool IsStoredWithCircuit() const override { return false; }
    bool WriteElementText(std::string& out, const ModelCardCircuit* circuit, bool evaluate,
                          bool report) override;

    // "A_ADconverterAuto [ a1 a2] [ d1 d2] adConverter": a blank before each
    // net name.
    std::string WriteADConverterLine();
    // "A_DAconverterAuto [d1 d2 ] [a1 a2 ] daConverter": a blank after each
    // net name.
    std::string WriteDAConverterLine();
};

class CADConverterBehavior : public CConverterBehavior {};
class CDAConverterBehavior : public CConverterBehavior {};

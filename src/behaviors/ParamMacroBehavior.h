#pragma once
// Models whose subcircuit is generated from figures when a deck is built:
// the shared base (names, sharing, making a model unique, its file record
// and property editing) and the classes that write op-amps, transfer
// functions, signal conditioners, a phase-locked loop and noise sources.
// Their text is never stored; a part calls the generated subcircuit by the
// model's name.
#include <cstdint>
#include <string>
#include <vector>

#include "behaviors/PrimitiveBehavior.h"

class CParamMacroBehavior;
class CPrimitiveBehaviorTemplate;

// The "Parameterized Macro-model Properties" dialog: a clone of the model
// (carrying the model's reference count) whose values it edits, the part's
// instance name, and whether the user asked to make the model unique.
struct CParamMacroPropData {
    CCktDoc* doc = nullptr;
    CParamMacroBehavior* model = nullptr;
    // The behavior the copy was made from.
    const CBehavior* original = nullptr;
    std::string partTitle;
    bool makeUnique = false;

    // "Make Model Unique": true when the dialog is to end with OK and the
    // request set.
    bool OnMakeModelUnique();
    // "Rename Model" on the clone: true when renamed.
    bool OnRenameModel();
};

// "%e" of the value.
std::string FormatRealE(double value);
// The numbers of the first line of a coefficient list: blanks and tabs
// separate them, "=" ends one, ";" ends the list. A piece that is no REZER
// number is still converted (plain decimal conversion, no scale suffix) and
// its position is put in `bad`.
std::vector<double> ReadCoefficientList(const std::string& text, std::vector<size_t>* bad);

class CParamMacroBehavior : public CPrimitiveBehavior {
    Z9_DECLARE_SERIAL(CParamMacroBehavior)

public:
    CParamMacroBehavior();
    explicit CParamMacroBehavior(const CPrimitiveBehaviorTemplate& source);
    // A copy starts with an empty unique-name base.
    CParamMacroBehavior(const CParamMacroBehavior& other);
    CParamMacroBehavior& operator=(const CParamMacroBehavior&) = delete;

    // The primitive record, then the reserved text.
    void Serialize(Archive& ar) override;
    CElementInList* Clone() const override { return new CParamMacroBehavior(*this); }

    bool IsParamMacroModel() const override { return true; }
    // The generated subcircuit; empty in the base.
    std::string GetSubcktText(int flag) override { return {}; }
    void MakeUniqueName(const std::string& prefix, CCktDoc* doc) override;
    void Rename(const std::string& newName) override;
    int FindSameNamed(const std::vector<CBehavior*>& list, CBehavior*& found) const override;
    int FindOtherSameNamed(const std::vector<CBehavior*>& list, CBehavior*& found) const override;
    void Assign(const CBehavior& other) override;
    int DiffersFrom(const CBehavior& other) const override;
    bool WriteElementText(std::string& out, const ModelCardCircuit* circuit, bool evaluate,
                          bool report) override;
    void EditProperties(CCktDoc* doc, CPartBase* part, CBehavior** replacement) override;

    void CopyFrom(const CParamMacroBehavior& other);
    using CPrimitiveBehavior::CopyFrom;
    // A copy under a new name for this part alone, added to the circuit's
    // list; null (after a message) when nothing was made.
    CParamMacroBehavior* MakeModelUnique();

    // The model name as the deck spells it: blanks made underscores.
    std::string GeneratedName() const;

    std::string m_reservedText;
    std::string m_uniqueBase;
    int16_t m_textSourceKind = 3;

protected:
    // A parameter by id: its value when specified, else its row's default
    // text parsed; `evaluate` evaluates expressions over the circuit's
    // parameters first.
    CValue ReadParam(int32_t id, bool evaluate) const;
    double ReadReal(int32_t id, bool evaluate = false) const;
    int64_t ReadInteger(int32_t id) const;
    std::string ReadText(int32_t id) const;
    bool ReadFlag(int32_t id) const;
    // Another model of the circuit's list with this subcircuit name.
    bool NameTakenByOther(const std::string& name) const;
};

// Declares a generator class: constructors, clone and its text.
#define Z9_PARAM_MACRO_CLASS(T)                                                              \
    class T : public CParamMacroBehavior {                                                   \
        Z9_DECLARE_SERIAL(T)                                                                 \
    public:                                                                                  \
        T() = default;                                                                       \
        explicit T(const CPrimitiveBehaviorTemplate& source) : CParamMacroBehavior(source) { \
            m_textSourceKind = 3;                                                            \
        }                                                                                    \
        T(const T& other) = default;                                                         \
        CElementInList* Clone() const override { return new T(*this); }                      \
        std::string GetSubcktText(int flag) override;                                        \
    };

// Five pins, supplies outside; numbers evaluated over the circuit's
// parameters.
Z9_PARAM_MACRO_CLASS(COpampBehavior)
// Three pins, supplies inside; numbers as stored.
Z9_PARAM_MACRO_CLASS(COpamp3Behavior)
// A transfer function in half powers of z, clocked.
Z9_PARAM_MACRO_CLASS(CZFFMBehavior)
// A transfer function in s: a chain of integrators.
Z9_PARAM_MACRO_CLASS(CCFFMBehavior)
// An output voltage piecewise linear in the input voltage.
Z9_PARAM_MACRO_CLASS(CPWLMBehavior)
// A phase-locked loop: limiter, multiplying detector, loop filter and a
// triangle and square oscillator.
Z9_PARAM_MACRO_CLASS(CAPPLBehavior)
// Holds the peak of its input.
Z9_PARAM_MACRO_CLASS(CPEAKBehavior)
// Samples its input at a fixed rate and holds the sample.
Z9_PARAM_MACRO_CLASS(CSAMPLEBehavior)
// A comparator with hysteresis and two output levels.
Z9_PARAM_MACRO_CLASS(CSCHMITTBehavior)
// Noise voltage, and noise current, flat above a corner and rising as 1/f
// below it.
Z9_PARAM_MACRO_CLASS(CVNOISEBehavior)
Z9_PARAM_MACRO_CLASS(CANOISEBehavior)

// The op-amp text of either class: `threePin` for the one with its supplies
// inside. `modelName` as the user wrote it; the subcircuit's name has its
// blanks replaced.
std::string GenerateOpampText(const std::string& modelName, const std::vector<double>& values,
                              const std::string& inputType, bool threePin, double vcc);

#pragma once
// The four linear dependent sources: E (voltage-controlled voltage source),
// F (current-controlled current source), G (voltage-controlled current
// source) and H (current-controlled voltage source). A current-controlled
// source names the part whose device current controls it; a voltage-
// controlled source names a part whose first two pins give the controlling
// nodes, or the two nodes themselves.
#include <string>
#include <vector>

#include "behaviors/PrimitiveBehavior.h"

class CPart;

// The parts of the behavior's circuit named so (ignoring case), in list
// order; none for an empty name or a behavior outside a circuit.
std::vector<CPart*> PartsNamed(const CBehavior& behavior, const std::string& name);
// The node names of the first and second device pins of the last part of
// that name; false, nodes empty, when no part of the name has a first pin.
bool FindControllingNodes(const CBehavior& behavior, const std::string& name, std::string& positive,
                          std::string& reference);

// What the current-controlled pair shares.
class CCurrentControlledSource : public CPrimitiveBehavior {
public:
    CCurrentControlledSource() = default;
    // From a parts-database template, as the base makes it.
    using CPrimitiveBehavior::CPrimitiveBehavior;
    // The controlling name and the gain start empty.
    CCurrentControlledSource(const CCurrentControlledSource& other) : CPrimitiveBehavior(other) {}
    CCurrentControlledSource& operator=(const CCurrentControlledSource&) = delete;

    // "device gain" of the controlling part's device name and the gain's
    // deck text. False, after telling the user, when no part has the name.
    bool WriteElementText(std::string& out, const ModelCardCircuit* circuit, bool evaluate,
                          bool report) override;
    void EditProperties(CCktDoc* doc, CPartBase* part, CBehavior** replacement) override;
    void InitDefaults() { SetProcessModel(nullptr); }
    virtual void CopyControlFrom(const CCurrentControlledSource& other);

    std::string m_controllingName;
    CValue m_gain;

protected:
    // The message when the controlling part is missing.
    virtual const char* MissingControlFormat() const = 0;
    // Whether the device name is refreshed even when one is stored.
    virtual bool AlwaysRefreshDeviceName() const = 0;
};

class CCCCSBehavior : public CCurrentControlledSource {
    Z9_DECLARE_SERIAL(CCCCSBehavior)

public:
    CCCCSBehavior() { InitDefaults(); }
    explicit CCCCSBehavior(const CPrimitiveBehaviorTemplate& source)
        : CCurrentControlledSource(source) {
        InitDefaults();
    }
    CCCCSBehavior(const CCCCSBehavior& other) = default;
    CElementInList* Clone() const override { return new CCCCSBehavior(*this); }
    // The gain in the value's stream form, then the controlling name.
    void Serialize(Archive& ar) override;

protected:
    const char* MissingControlFormat() const override {
        return "Controlling source %s for cccs %s not found.";
    }
    bool AlwaysRefreshDeviceName() const override { return false; }
};

class CCCVSBehavior : public CCurrentControlledSource {
    Z9_DECLARE_SERIAL(CCCVSBehavior)

public:
    CCCVSBehavior() { InitDefaults(); }
    explicit CCCVSBehavior(const CPrimitiveBehaviorTemplate& source)
        : CCurrentControlledSource(source) {
        InitDefaults();
    }
    CCCVSBehavior(const CCCVSBehavior& other) = default;
    CElementInList* Clone() const override { return new CCCVSBehavior(*this); }
    // The gain's own record, then the controlling name.
    void Serialize(Archive& ar) override;

protected:
    const char* MissingControlFormat() const override {
        return "Controlling source %s for ccvs %s not found.";
    }
    bool AlwaysRefreshDeviceName() const override { return true; }
};

// What the voltage-controlled pair shares.
class CVoltageControlledSource : public CPrimitiveBehavior {
public:
    CVoltageControlledSource() = default;
    // From a parts-database template, as the base makes it.
    using CPrimitiveBehavior::CPrimitiveBehavior;
    // The controlling nodes are copied; name and gain start empty.
    CVoltageControlledSource(const CVoltageControlledSource& other)
        : CPrimitiveBehavior(other),
          m_positiveNode(other.m_positiveNode),
          m_referenceNode(other.m_referenceNode) {}
    CVoltageControlledSource& operator=(const CVoltageControlledSource&) = delete;

    // The gain's own record, the controlling part name, and from version
    // 54 the two controlling nodes.
    void Serialize(Archive& ar) override;
    // "positive reference gain". In the device form the nodes are the
    // controlling part's; false, after telling the user, when it is missing.
    bool WriteElementText(std::string& out, const ModelCardCircuit* circuit, bool evaluate,
                          bool report) override;
    void EditProperties(CCktDoc* doc, CPartBase* part, CBehavior** replacement) override;
    void InitDefaults() { SetProcessModel(nullptr); }
    virtual void CopyControlFrom(const CVoltageControlledSource& other);

    std::string m_controllingPart;
    CValue m_gain;
    std::string m_positiveNode;
    std::string m_referenceNode;

protected:
    virtual const char* MissingControlFormat() const = 0;
};

class CVCVSBehavior : public CVoltageControlledSource {
    Z9_DECLARE_SERIAL(CVCVSBehavior)

public:
    CVCVSBehavior() { InitDefaults(); }
    explicit CVCVSBehavior(const CPrimitiveBehaviorTemplate& source)
        : CVoltageControlledSource(source) {
        InitDefaults();
    }
    CVCVSBehavior(const CVCVSBehavior& other) = default;
    CElementInList* Clone() const override { return new CVCVSBehavior(*this); }

protected:
    const char* MissingControlFormat() const override {
        return "Controlling part %s for voltage controlled voltage source %s doesn't exist";
    }
};

class CVCCSBehavior : public CVoltageControlledSource {
    Z9_DECLARE_SERIAL(CVCCSBehavior)

public:
    CVCCSBehavior() { InitDefaults(); }
    explicit CVCCSBehavior(const CPrimitiveBehaviorTemplate& source)
        : CVoltageControlledSource(source) {
        InitDefaults();
    }
    CVCCSBehavior(const CVCCSBehavior& other) = default;
    CElementInList* Clone() const override { return new CVCCSBehavior(*this); }

protected:
    const char* MissingControlFormat() const override {
        return "Controlling part %s for voltage controlled current source %s doesn't exist";
    }
};

// The arbitrary (B) source: an equation over node voltages and source
// currents, written with the sources it names turned into their device
// names.
class CASRCBehavior : public CPrimitiveBehavior {
    Z9_DECLARE_SERIAL(CASRCBehavior)

public:
    CASRCBehavior() = default;
    // From a parts-database template, as the base makes it.
    using CPrimitiveBehavior::CPrimitiveBehavior;
    CASRCBehavior(const CASRCBehavior& other) = default;
    CElementInList* Clone() const override { return new CASRCBehavior(*this); }
    // The primitive record, then the equation above version 53.
    void Serialize(Archive& ar) override;
    bool WriteElementText(std::string& out, const ModelCardCircuit* circuit, bool evaluate,
                          bool report) override;
    void EditProperties(CCktDoc* doc, CPartBase* part, CBehavior** replacement) override;
    // 4: the deck name is the instance name as it stands.
    int32_t GetSourceForm() const;
    // The equation the element line is written from: the one typed, else
    // for a source from the parts database its stored "v" (id 1) or else
    // "i" (id 2) value as "V=" or "I=" the value.
    std::string SimulatedEquation() const;
    // Takes a typed equation as the only one: an empty one no longer falls
    // back on the stored values.
    void SetEquation(const std::string& equation);

    std::string m_equation;
};

// The equation with every "I(name)" reference, and every "V(name)" one after
// the last of those, whose name is an independent source's instance name
// turned into that source's device name.
std::string RewriteSourceReferences(const std::string& equation, const CBehavior& behavior);
// Warns once when the equation reads a meter's voltage by the meter's name;
// true when it warned.
bool WarnOfMeterVoltages(const std::string& equation, const CBehavior& behavior);

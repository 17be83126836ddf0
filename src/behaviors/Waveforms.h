#pragma once
// The transient waveforms of an independent source: constant, sine,
// exponential, pulse, single-frequency FM and piecewise linear. Each holds
// its parameters as values described by a parameter table, writes its term
// of the source's element line, and computes values, span and range for
// the source sheet's preview (the engine computes the real waveform).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "behaviors/ModelClass.h"
#include "model/Value.h"
#include "platform/Archive.h"

class CDoubleArray;

enum TransientKind : int32_t {
    kTranConst = 0,
    kTranSin = 1,
    kTranExp = 2,
    kTranPulse = 3,
    kTranSFFM = 4,
    kTranPWL = 5,
    kTranBare = 6,
};

// Lines of a PWL table made into engine continuation lines: each line but
// the last ends with CR LF and the next starts with "+ "; blank lines go.
std::string JoinPwlContinuationLines(const std::string& text);

class CTransient : public Persistent {
    Z9_DECLARE_SERIAL(CTransient)

public:
    // The bare object: kind 6, no parameters.
    CTransient();
    // Values deep-copied; the points are stale in the copy.
    CTransient(const CTransient& other);
    CTransient& operator=(const CTransient&) = delete;
    ~CTransient() override;

    // The values as an object array, then the kind. A record whose values
    // do not fit the table, or whose kind is not this object's, is a load
    // error; missing trailing values are made from the table, unspecified.
    void Serialize(Archive& ar) override;
    // A new copy of the same class.
    virtual CTransient* Clone() const { return new CTransient(*this); }

    // The waveform's term of the element line; empty without parameters.
    virtual std::string GetRezerText();
    // The value at a time in seconds; -1 for the constant waveform.
    virtual double Evaluate(double t);
    // The span to preview from 0; -1 when there is nothing to preview.
    virtual double GetPreviewEnd();
    virtual double GetMaxValue();
    virtual double GetMinValue();

    // One value per table parameter, made from the table's default text,
    // typed by the row and numbered by its position, specified.
    void CreateDefaultValues();
    // The value of the table parameter with that identifier; null when none.
    CValue* FindParam(int32_t id) const;
    // Every value parsed again from its own text.
    void ReparseValues();

    int32_t GetKind() const { return m_kind; }
    const DevInfo* GetInfo() const { return m_info; }
    void SetInfo(const DevInfo* info) { m_info = info; }
    int GetValueCount() const { return static_cast<int>(m_values.size()); }
    CValue* GetValue(int i) const;
    // The source sheet sets it when it changes a PWL text.
    void MarkPointsStale() { m_pointsStale = true; }
    bool ArePointsStale() const { return m_pointsStale != 0; }

protected:
    // Kind and table of a subclass; the values are made from the table, then
    // the construction defaults (one text per parameter) parsed into them.
    CTransient(int32_t kind, const DevInfo* info, const std::vector<const char*>& defaults);
    // The parameter as a double; 0 when the table has none of that id.
    double Real(int32_t id) const;
    // The table's name, "(", each value's text up to the first unspecified
    // one, ")".
    std::string ParenthesisedValues() const;

    int32_t m_kind = kTranBare;
    const DevInfo* m_info = nullptr;
    uint8_t m_pointsStale = 1;
    std::vector<std::unique_ptr<CValue>> m_values;
};

class CTranConst : public CTransient {
    Z9_DECLARE_SERIAL(CTranConst)

public:
    CTranConst();
    CTranConst(const CTranConst& other) = default;
    CTransient* Clone() const override { return new CTranConst(*this); }
    std::string GetRezerText() override { return {}; }
};

class CTranSin : public CTransient {
    Z9_DECLARE_SERIAL(CTranSin)

public:
    CTranSin();
    CTranSin(const CTranSin& other) = default;
    CTransient* Clone() const override { return new CTranSin(*this); }
    std::string GetRezerText() override { return ParenthesisedValues(); }
    double Evaluate(double t) override;
    double GetPreviewEnd() override;
    double GetMaxValue() override;
    double GetMinValue() override;
};

class CTranExp : public CTransient {
    Z9_DECLARE_SERIAL(CTranExp)

public:
    CTranExp();
    CTranExp(const CTranExp& other) = default;
    CTransient* Clone() const override { return new CTranExp(*this); }
    std::string GetRezerText() override { return ParenthesisedValues(); }
    double Evaluate(double t) override;
    double GetPreviewEnd() override;
    double GetMaxValue() override;
    double GetMinValue() override;
};

class CTranPulse : public CTransient {
    Z9_DECLARE_SERIAL(CTranPulse)

public:
    CTranPulse();
    CTranPulse(const CTranPulse& other) = default;
    CTransient* Clone() const override { return new CTranPulse(*this); }
    std::string GetRezerText() override { return ParenthesisedValues(); }
    double Evaluate(double t) override;
    double GetPreviewEnd() override;
    double GetMaxValue() override;
    double GetMinValue() override;
};

class CTranSFFM : public CTransient {
    Z9_DECLARE_SERIAL(CTranSFFM)

public:
    CTranSFFM();
    CTranSFFM(const CTranSFFM& other) = default;
    CTransient* Clone() const override { return new CTranSFFM(*this); }
    std::string GetRezerText() override { return ParenthesisedValues(); }
    double Evaluate(double t) override;
    double GetPreviewEnd() override;
    double GetMaxValue() override;
    double GetMinValue() override;
};

class CTranPWL : public CTransient {
    Z9_DECLARE_SERIAL(CTranPWL)

public:
    CTranPWL();
    // Shares the other's point arrays.
    CTranPWL(const CTranPWL& other);
    ~CTranPWL() override;
    CTransient* Clone() const override { return new CTranPWL(*this); }
    std::string GetRezerText() override;
    double Evaluate(double t) override;
    double GetPreviewEnd() override;
    double GetMaxValue() override;
    double GetMinValue() override;

    // Reads the corner points from the text when they are stale. Arrays
    // still shared with a copy are left to it and new ones filled, so one
    // waveform's new text never changes another's corners.
    void ParsePoints();
    // The PWL text (parameter 40).
    std::string GetText() const;
    void SetText(const std::string& text);
    int32_t GetPointCount() const;
    const CDoubleArray* Times() const { return m_times; }
    const CDoubleArray* Values() const { return m_corners; }

private:
    void RefreshPoints() {
        if (m_pointsStale != 0) ParsePoints();
    }

    CDoubleArray* m_times = nullptr;
    CDoubleArray* m_corners = nullptr;
    // Corner times never decrease, so a value is found by bisection.
    bool m_sorted = true;
};

// A new waveform of a kind (0 to 5); null for another code.
std::unique_ptr<CTransient> MakeTransient(int32_t kind);

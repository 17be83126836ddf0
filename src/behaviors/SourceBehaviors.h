#pragma once
// Independent voltage and current sources: a DC value, an AC magnitude and
// phase, two distortion inputs, and one transient waveform of six kinds.
// All six waveforms are kept so that switching kinds loses nothing; the
// element text is the value text after the part's name and nodes.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "behaviors/PrimitiveBehavior.h"
#include "behaviors/SignalLink.h"
#include "behaviors/Waveforms.h"

class CSourceBehavior : public CPrimitiveBehavior {
    Z9_DECLARE_SERIAL(CSourceBehavior)

public:
    CSourceBehavior();
    // The defaults, then the DC and AC values and the waveform the
    // template stored.
    explicit CSourceBehavior(const CPrimitiveBehaviorTemplate& source);
    // Six new waveforms copied from the other's, the current one by kind.
    CSourceBehavior(const CSourceBehavior& other);
    CSourceBehavior& operator=(const CSourceBehavior&) = delete;
    ~CSourceBehavior() override;

    // After the primitive record: the six waveforms, DC and AC values, the
    // distortion values and flags from version 3, the transient kind.
    void Serialize(Archive& ar) override;
    CElementInList* Clone() const override { return new CSourceBehavior(*this); }
    bool HasAcSource() const override;
    bool WriteElementText(std::string& out, const ModelCardCircuit* circuit, bool evaluate,
                          bool report) override;
    // The source property sheet on a copy; OK copies it back.
    void EditProperties(CCktDoc* doc, CPartBase* part, CBehavior** replacement) override;
    // The current waveform goes into the database with the behavior, and
    // comes back with the DC and AC values.
    bool StoreDB(PartsDatabase& parts, int mode) override;
    bool RestoreById(PartsDatabase& parts, int32_t id, bool onRow) override;

    // Six default waveforms (the constant one current), DC "0", every other
    // value unspecified, the flags off, no process model.
    virtual void InitDefaults();

    // The parameter table of the current waveform, and replacing it.
    const DevInfo* GetTransientInfo() const;
    void SetTransientInfo(const DevInfo* info);
    // Makes one of the six waveforms current; the kind follows it.
    void SetCurrentTransient(CTransient* waveform);
    // The waveform of that kind becomes current; another code changes
    // nothing, so kind and waveform always agree.
    void SelectTransientKind(int16_t kind);
    CTransient* GetCurrentTransient() const { return m_current; }
    int16_t GetTransientKind() const { return m_tranKind; }
    // The waveform of a kind (0 to 5); null for another code.
    CTransient* GetTransient(int kind) const;

    // DC, AC magnitude and AC phase stored as the instance values of the
    // descriptor's rows "dc", "acmag" and "acphase".
    void MirrorInstanceValues();
    // The parts database keeps no waveform objects: a stored source holds
    // its waveform in the engine's instance row of that kind ("pulse"
    // holding "0 1 0 1u 1u 1 2"), written from the current waveform and
    // read back into it.
    void StoreWaveformRow();
    void TakeWaveformRow();

    CValue m_dc;
    CValue m_acMag;
    CValue m_acPhase;
    CValue m_distof1Mag;
    CValue m_distof2Mag;
    CValue m_distof1Phase;
    CValue m_distof2Phase;
    int32_t m_acOn = 0;
    int32_t m_distof1On = 0;
    int32_t m_distof2On = 0;

protected:
    int16_t m_tranKind = kTranConst;
    CTransient* m_current = nullptr;
    // Constant, pulse, sine, SFFM, exponential, PWL: the archive's order.
    std::array<std::unique_ptr<CTransient>, 6> m_waveforms;

private:
    // The DC, AC magnitude and AC phase rows as a database stored them.
    struct StoredRows {
        std::optional<std::string> dc, acMag, acPhase;
    };
    StoredRows ReadStoredRows() const;
    void TakeStoredRows(const StoredRows& rows);
    void MakeDefaultWaveforms();
    void MirrorInto(const char* keyword, const CValue& value);
};

class CVSourceBehavior : public CSourceBehavior {
    Z9_DECLARE_SERIAL(CVSourceBehavior)

public:
    CVSourceBehavior();
    // From a parts-database template, as the base makes it.
    using CSourceBehavior::CSourceBehavior;
    CVSourceBehavior(const CVSourceBehavior& other) = default;
    CElementInList* Clone() const override { return new CVSourceBehavior(*this); }
    bool IsVoltageSource() const override { return true; }
    void SetSignalExpressionText(const std::string& text) override { m_signalText = text; }
    std::string GetSignalExpressionText() const override { return m_signalText; }
    void LinkSignal(TSignal* signal) override { m_signal.Set(signal); }
    TSignal* GetLinkedSignal() const override { return m_signal.Get(); }

private:
    std::string m_signalText;
    SignalLink m_signal;
};

class CCSourceBehavior : public CSourceBehavior {
    Z9_DECLARE_SERIAL(CCSourceBehavior)

public:
    CCSourceBehavior();
    // From a parts-database template, as the base makes it.
    using CSourceBehavior::CSourceBehavior;
    CCSourceBehavior(const CCSourceBehavior& other) = default;
    CElementInList* Clone() const override { return new CCSourceBehavior(*this); }
    bool IsCurrentSource() const override { return true; }
};

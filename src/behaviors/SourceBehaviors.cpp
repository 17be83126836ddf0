/*
 * Keeps the DC, AC, distortion and waveform values of a source and writes them as its element
 * text. The members are the working values; the base's instance rows hold a copy of DC and AC,
 * refreshed by MirrorInstanceValues. Coming from the parts database the flow reverses:
 * ReadStoredRows takes the rows' texts and TakeStoredRows parses them into the members. The
 * current waveform is a plain pointer into the source's own set of six and must agree with the
 * stored kind, so both are changed together in SetCurrentTransient.
 */
#include "behaviors/SourceBehaviors.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "model/TextUtil.h"
#include "platform/FileVersion.h"

Z9_IMPLEMENT_SERIAL(CSourceBehavior, CPrimitiveBehavior, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CVSourceBehavior, CSourceBehavior, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CCSourceBehavior, CSourceBehavior, 0x80000003u)

namespace {

// The archive's order of the six waveforms, by kind.
constexpr int kArchiveOrder[6] = {kTranConst, kTranPulse, kTranSin, kTranSFFM, kTranExp, kTranPWL};

// " magnitude phase" of an input whose term is on: each only when given,
// the phase only after a magnitude.
std::string MagnitudeAndPhase(const CValue& magnitude, const CValue& phase) {
    if (!magnitude.IsSpecified()) return {};
    std::string text = magnitude.GetText();
    if (phase.IsSpecified()) text += " " + phase.GetText();
    return text;
}

// The engine's instance rows that describe a waveform of each kind.
constexpr std::pair<int16_t, const char*> kWaveformRows[] = {
    {kTranPulse, "pulse"}, {kTranSin, "sin"}, {kTranExp, "exp"}, {kTranPWL, "pwl"},
    {kTranSFFM, "sffm"}};

}  // namespace

CSourceBehavior::CSourceBehavior() { InitDefaults(); }

CSourceBehavior::CSourceBehavior(const CPrimitiveBehaviorTemplate& source)
    : CPrimitiveBehavior(source) {
    // The defaults would mirror over the DC and AC values the database
    // stored for the part: they are taken first and put back after.
    const StoredRows rows = ReadStoredRows();
    InitDefaults();
    TakeStoredRows(rows);
}

// Returns copies of the texts, so they survive InitDefaults writing over the rows. A row that is
// absent or not specified gives nullopt, which TakeStoredRows treats as "leave the member alone".
CSourceBehavior::StoredRows CSourceBehavior::ReadStoredRows() const {
    const auto stored = [this](const char* keyword) -> std::optional<std::string> {
        const CValue* value = FindParam(keyword);
        if (value == nullptr || !value->IsSpecified()) return std::nullopt;
        return value->GetText();
    };
    return {stored("dc"), stored("acmag"), stored("acphase")};
}

// AC is switched on only by a stored magnitude; a phase stored without one is dropped. The
// mirroring comes last so that the rows end up equal to the members just parsed.
void CSourceBehavior::TakeStoredRows(const StoredRows& rows) {
    if (rows.dc) m_dc.Parse(rows.dc->c_str());
    if (rows.acMag) {
        m_acOn = 1;
        m_acMag.Parse(rows.acMag->c_str());
        if (rows.acPhase) m_acPhase.Parse(rows.acPhase->c_str());
    }
    TakeWaveformRow();
    if (m_devInfo != nullptr) MirrorInstanceValues();
}

// The base must fill the rows before they can be read into the members; when it fails, the members
// are not taken from the rows.
bool CSourceBehavior::RestoreById(PartsDatabase& parts, int32_t id, bool onRow) {
    if (!CPrimitiveBehavior::RestoreById(parts, id, onRow)) return false;
    TakeStoredRows(ReadStoredRows());
    return true;
}

CSourceBehavior::CSourceBehavior(const CSourceBehavior& other)
    : CPrimitiveBehavior(other),
      m_dc(other.m_dc),
      m_acMag(other.m_acMag),
      m_acPhase(other.m_acPhase),
      m_distof1Mag(other.m_distof1Mag),
      m_distof2Mag(other.m_distof2Mag),
      m_distof1Phase(other.m_distof1Phase),
      m_distof2Phase(other.m_distof2Phase),
      m_acOn(other.m_acOn),
      m_distof1On(other.m_distof1On),
      m_distof2On(other.m_distof2On),
      m_tranKind(other.m_tranKind) {
    for (size_t i = 0; i < m_waveforms.size(); ++i)
        m_waveforms[i].reset(other.m_waveforms[i]->Clone());
    // The other source's pointer leads into its own waveforms, so it cannot be copied: the clone
    // of the same kind is looked up here instead.
    m_current = GetTransient(m_tranKind);
    if (m_current == nullptr) m_current = m_waveforms[0].get();
}

CSourceBehavior::~CSourceBehavior() = default;

// Slot i holds kind kArchiveOrder[i]. Serialize walks the slots in this order, and InitDefaults
// relies on slot 0 being the constant waveform.
void CSourceBehavior::MakeDefaultWaveforms() {
    for (size_t i = 0; i < m_waveforms.size(); ++i)
        m_waveforms[i] = MakeTransient(kArchiveOrder[i]);
}

void CSourceBehavior::InitDefaults() {
    MakeDefaultWaveforms();
    m_dc = CValue();
    m_dc.Parse("0");
    for (CValue* value :
         {&m_acMag, &m_acPhase, &m_distof1Mag, &m_distof2Mag, &m_distof1Phase, &m_distof2Phase})
        *value = CValue();
    m_acOn = m_distof1On = m_distof2On = 0;
    // MakeDefaultWaveforms has just replaced the objects the current pointer led to, so it has to
    // be set again before anything uses it.
    SetCurrentTransient(m_waveforms[0].get());
    SetProcessModel(nullptr);
    if (m_devInfo != nullptr) MirrorInstanceValues();
}

CTransient* CSourceBehavior::GetTransient(int kind) const {
    for (const auto& waveform : m_waveforms) {
        if (waveform != nullptr && waveform->GetKind() == kind) return waveform.get();
    }
    return nullptr;
}

const DevInfo* CSourceBehavior::GetTransientInfo() const {
    return m_current != nullptr ? m_current->GetInfo() : nullptr;
}

void CSourceBehavior::SetTransientInfo(const DevInfo* info) {
    if (m_current != nullptr) m_current->SetInfo(info);
}

// Keeps the pointer and the kind in step. The waveform must be one of this source's own, since
// only its address is kept; null changes nothing.
void CSourceBehavior::SetCurrentTransient(CTransient* waveform) {
    if (waveform == nullptr) return;
    m_current = waveform;
    m_tranKind = static_cast<int16_t>(waveform->GetKind());
}

void CSourceBehavior::SelectTransientKind(int16_t kind) {
    // A kind without its waveform would leave the kind naming one waveform
    // while another is written.
    if (CTransient* waveform = GetTransient(kind)) SetCurrentTransient(waveform);
}

// Two counts run here: row numbers every descriptor row, listIndex only the counted ones. If row 0
// is not counted and the keyword is in row 1, the value goes to GetParam(0) but carries parameter
// number 1.
void CSourceBehavior::MirrorInto(const char* keyword, const CValue& value) {
    if (m_devInfo == nullptr) return;
    int listIndex = 0;
    for (int row = 0; row < m_devInfo->InstanceRowCount(); ++row) {
        const ParamRow& info = m_devInfo->instanceRows[static_cast<size_t>(row)];
        if (!info.IsCounted()) continue;
        if (EqualsNoCase(info.keyword, keyword)) {
            CValue* own = GetParam(listIndex);
            if (own == nullptr) return;
            CValue bound(value);
            bound.SetParamNumber(static_cast<int16_t>(row));
            own->CopyValueKeepType(bound);
            return;
        }
        ++listIndex;
    }
}

// By keyword, not by id: the current source numbers its AC rows 2 and 3
// where the voltage source has 3 and 4.
void CSourceBehavior::MirrorInstanceValues() {
    MirrorInto("dc", m_dc);
    MirrorInto("acmag", m_acMag);
    MirrorInto("acphase", m_acPhase);
}

// Writes the current waveform into the row of its kind and empty text into the other waveform
// rows, so TakeWaveformRow does not later pick up a kind no longer chosen. With the constant
// waveform all of them are emptied.
void CSourceBehavior::StoreWaveformRow() {
    for (const auto& [kind, keyword] : kWaveformRows) {
        std::string text;
        CTransient* waveform = kind == m_tranKind ? GetTransient(kind) : nullptr;
        for (int i = 0; waveform != nullptr && i < waveform->GetValueCount(); ++i) {
            const CValue* value = waveform->GetValue(i);
            // The row is read back by position, so a gap would shift the later values: 0, 5,
            // unspecified, 1 is stored as "0 5".
            if (value == nullptr || !value->IsSpecified()) break;
            text += (text.empty() ? "" : " ") + value->GetText();
        }
        if (FindParam(keyword) != nullptr) SetParamByName(keyword, text);
    }
}

// The first specified row in table order that yields a value decides the waveform. Blanks, tabs
// and commas separate values, so "0 5,1n" fills values 0, 1 and 2; pieces beyond the waveform's
// value count are ignored.
void CSourceBehavior::TakeWaveformRow() {
    for (const auto& [kind, keyword] : kWaveformRows) {
        const CValue* row = FindParam(keyword);
        CTransient* waveform = GetTransient(kind);
        if (row == nullptr || waveform == nullptr || !row->IsSpecified()) continue;
        const std::string text = row->GetText();
        int i = 0;
        // A waveform of one value (a PWL table) takes the row whole.
        if (waveform->GetValueCount() == 1 && waveform->GetValue(0) != nullptr) {
            waveform->GetValue(0)->Parse(text.c_str());
            i = 1;
        }
        for (size_t at = 0; at < text.size() && i < waveform->GetValueCount();) {
            const size_t start = text.find_first_not_of(" \t,", at);
            if (start == std::string::npos) break;
            const size_t end = std::min(text.find_first_of(" \t,", start), text.size());
            if (CValue* value = waveform->GetValue(i++))
                value->Parse(text.substr(start, end - start).c_str());
            at = end;
        }
        // A row of nothing but separators gave no value, so the next kind is tried.
        if (i == 0) continue;
        SelectTransientKind(kind);
        return;
    }
}

// The waveform lives in its own object, so its row has to be brought up to date before the base
// stores the rows.
bool CSourceBehavior::StoreDB(PartsDatabase& parts, int mode) {
    StoreWaveformRow();
    return CPrimitiveBehavior::StoreDB(parts, mode);
}

bool CSourceBehavior::HasAcSource() const { return m_acOn != 0 && !m_acMag.GetText().empty(); }

bool CSourceBehavior::WriteElementText(std::string& out, const ModelCardCircuit*, bool, bool) {
    out.clear();
    if (m_dc.IsSpecified()) {
        std::string deck;
        out += "DC " + m_dc.GetDeckText(deck, true, m_pDoc) + " ";
    }
    // The constant waveform adds no text of its own.
    if (m_current != nullptr && m_current->GetKind() != kTranConst)
        out += m_current->GetRezerText();
    // An input that is on without a magnitude still writes its keyword; magnitude 1 with phase 90
    // gives " AC 1 90".
    if (m_acOn != 0) out += " AC " + MagnitudeAndPhase(m_acMag, m_acPhase);
    if (m_distof1On != 0) out += " DISTOF1 " + MagnitudeAndPhase(m_distof1Mag, m_distof1Phase);
    if (m_distof2On != 0) out += " DISTOF2 " + MagnitudeAndPhase(m_distof2Mag, m_distof2Phase);
    return true;
}

// One sequence serves both reading and writing, so the order of the steps is the file format:
// base, six waveforms, DC and AC, distortion values, then kind and flags.
void CSourceBehavior::Serialize(Archive& ar) {
    // The instance values written first must already hold DC and AC.
    if (ar.IsStoring()) MirrorInstanceValues();
    CPrimitiveBehavior::Serialize(ar);
    InitDevInfo(m_modelClass);
    for (auto& waveform : m_waveforms) waveform->Serialize(ar);
    for (CValue* value : {&m_dc, &m_acMag, &m_acPhase}) value->Serialize(ar);
    MirrorInstanceValues();
    const bool storing = ar.IsStoring();
    if (storing || FileVersionRead >= 3) {
        for (CValue* value : {&m_distof1Mag, &m_distof2Mag, &m_distof1Phase, &m_distof2Phase})
            value->Serialize(ar);
    }
    if (storing) {
        ar.WriteShort(m_tranKind);
        ar.WriteLong(m_acOn);
        ar.WriteLong(m_distof1On);
        ar.WriteLong(m_distof2On);
    } else {
        const int16_t kind = ar.ReadShort();
        // Below version 3 only the kind is present here; reading flags as well would consume data
        // that belongs to whatever follows.
        if (FileVersionRead >= 3) {
            m_acOn = ar.ReadLong();
            m_distof1On = ar.ReadLong();
            m_distof2On = ar.ReadLong();
        }
        // Selected by lookup rather than assigned, so a kind with no waveform leaves the current
        // one and its kind unchanged.
        SelectTransientKind(kind);
    }
    if (m_devInfo != nullptr) MirrorInstanceValues();
}

CVSourceBehavior::CVSourceBehavior() = default;
CCSourceBehavior::CCSourceBehavior() = default;

/*
 * Source waveforms over time: parameter tables, default texts, and the formulas for the value at a
 * time and for the range of a preview. CTransient holds one CValue per table row, and the formulas
 * fetch them by the row's id through Real. Text output and the archive go through the values in
 * table order instead. The piecewise linear kind keeps its corners as one text, parsed into two
 * arrays that RefreshPoints brings up to date before they are evaluated. MakeTransient gives the
 * object for a kind, and Serialize accepts only a record of that same kind.
 */
#include "behaviors/Waveforms.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "model/TextUtil.h"
#include "model/TokenReaders.h"
#include "results/DoubleArray.h"

Z9_IMPLEMENT_SERIAL(CTransient, Persistent, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CTranConst, CTransient, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CTranSin, CTransient, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CTranExp, CTransient, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CTranPulse, CTransient, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CTranSFFM, CTransient, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CTranPWL, CTransient, 0x80000003u)

namespace {

// The low 16 bits of a row type become the type of its CValue: 0x23004 gives 0x3004 and 0x2b004
// gives 0xb004. The latter is negative as a 16-bit short.
constexpr uint32_t kScalar = 0x23004;
constexpr uint32_t kPwlRow = 0x2b004;
constexpr double kTwoPi = 2.0 * std::numbers::pi;

// The tables' own defaults; the constructors overwrite six of them.
const DevInfo kConstInfo{"", "Constant transient", {}, {}, 0, 0x0, {}};

// The number in each parameter row is the id that the formulas pass to Real, so a change here
// needs the same change there. Ids do not repeat between the tables. The unit rows follow the
// order of the parameter rows, and their second text is the default.
const DevInfo kPulseInfo{"PULSE",
                         "PULSE transient",
                         {},
                         {{"V1", 1, kScalar, "Initial Voltage or Current"},
                          {"V2", 2, kScalar, "Peak Voltage or Current"},
                          {"Td", 3, kScalar, "Initial Delay Time"},
                          {"Tr", 4, kScalar, "Rise Time"},
                          {"Tf", 5, kScalar, "Fall Time"},
                          {"Pw", 6, kScalar, "Pulse Width"},
                          {"Period", 7, kScalar, "Pulse Period"}},
                         0,
                         0x0,
                         {{"V or Amp", "0"},
                          {"V or Amp", "1"},
                          {"sec", "0"},
                          {"sec", "1u"},
                          {"sec", "1u"},
                          {"sec", "1u"},
                          {"sec", "1u"}}};

const DevInfo kExpInfo{"EXP",
                       "Exponential transient",
                       {},
                       {{"V1", 20, kScalar, "Initial Voltage or Current"},
                        {"V2", 21, kScalar, "Peak Voltage or Current"},
                        {"Td1", 22, kScalar, "Rise Time Delay"},
                        {"Tau1", 23, kScalar, "Rise Time Constant"},
                        {"Td2", 24, kScalar, "Fall Time Delay"},
                        {"Tau2", 25, kScalar, "Fall Time Constant"}},
                       0,
                       0x0,
                       {{"V or Amp", "0"},
                        {"V or Amp", "1"},
                        {"sec", "0"},
                        {"sec", "1u"},
                        {"sec", "1u"},
                        {"sec", "1u"}}};

const DevInfo kSffmInfo{
    "SFFM",
    "Single-Frequency FM transient",
    {},
    {{"Vo", 30, kScalar, "Offset Voltage or Current"},
     {"Va", 31, kScalar, "Peak Amplitude of Voltage or Current"},
     {"Fc", 32, kScalar, "Carrier Frequency"},
     {"Mdi", 33, kScalar, "Modulation Index"},
     {"Fs", 34, kScalar, "Signal Frequency"}},
    0,
    0x0,
    {{"V or Amp", "1"}, {"V or Amp", "1"}, {"Hz", "1"}, {"", "0"}, {"Hz", "1"}}};

const DevInfo kSinInfo{
    "SIN",
    "Sinusoidal transient",
    {},
    {{"Vo", 11, kScalar, "Offset Voltage or Current"},
     {"Va", 12, kScalar, "Peak Amplitude of Voltage or Current"},
     {"Freq", 13, kScalar, "Frequency"},
     {"Td", 14, kScalar, "Delay Time"},
     {"Df", 15, kScalar, "Damping Factor"}},
    0,
    0x0,
    {{"V or Amp", "0"}, {"V or Amp", "1"}, {"Hz", "1"}, {"sec", "0"}, {"1/sec", "0"}}};

const DevInfo kPwlInfo{
    "PWL",
    "Piecewise Linear transient",
    {},
    {{"T-V [...]", 40, kPwlRow, "Time at Corner, Voltage or Current at Corner.  Pairs of values"}},
    0,
    0x0,
    {{"sec", "(0, 1)"}}};

std::string TrimRightSpace(std::string text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    return text;
}

std::string TrimLeftSpace(const std::string& text) {
    size_t start = 0;
    while (start < text.size() && std::isspace(static_cast<unsigned char>(text[start]))) ++start;
    return text.substr(start);
}

// A line already written as a continuation keeps its pairs without a
// second "+".
std::string WithoutContinuationMark(const std::string& line) {
    if (line.empty() || line[0] != '+') return line;
    // A line "+ 1u 5" becomes "1u 5".
    return TrimLeftSpace(line.substr(1));
}

// The exponential's rise or fall: 0 before its delay, towards 1 after. A
// time constant of 0 (or less) is a step at the delay.
double Approach(double t, double delay, double tau) {
    // Exactly at the delay a step is still 0. This branch also keeps a zero tau out of the
    // division below.
    if (tau <= 0.0) return t > delay ? 1.0 : 0.0;
    // One tau after the delay this is 1 - 1/e, about 0.632. Before the delay it would be negative,
    // so CTranExp::Evaluate tests the time first.
    return 1.0 - std::exp(-(t - delay) / tau);
}

// Grows an array's storage as the pairs come in: capacity × 3 / 2 + 10.
void AppendGrowing(CDoubleArray& array, double value) {
    const int32_t size = array.GetSize();
    if (size >= array.GetCapacity()) {
        // Setting the larger size and then the old one makes room without changing the count. A
        // full capacity of 10 asks for 10 * 3 / 2 + 10 = 25.
        array.SetSize(array.GetCapacity() * 3 / 2 + 10);
        array.SetSize(size);
    }
    array.SetAtGrow(size, value);
}

// The reference added here belongs to the holder, which gives it back with Release, as ParsePoints
// and the destructor of CTranPWL do.
CDoubleArray* NewHeldArray() {
    auto* array = new CDoubleArray;
    array->AddRef();
    return array;
}

}  // namespace

// Trims the lines, drops blank ones and puts CR LF and "+ " between the rest. Only lines after the
// first lose a mark of their own, so text already in this form, such as "0 0", CR LF, "+ 1u 5",
// comes out unchanged.
std::string JoinPwlContinuationLines(const std::string& text) {
    std::string rest = text;
    std::string result;
    bool first = true;
    for (;;) {
        const size_t lf = rest.find('\n');
        // A line feed at the very end starts no further line; what is left is the last piece and
        // is added after the loop.
        if (lf == std::string::npos || lf + 2 >= rest.size()) break;
        std::string line = Trim(rest.substr(0, lf + 1));
        rest = TrimLeftSpace(rest.substr(lf + 1));
        if (!first) line = WithoutContinuationMark(line);
        // The left trim of rest has already removed blank lines after a line feed. This catches a
        // blank start and a later line holding just "+".
        if (line.empty()) continue;
        result += line + "\r\n+ ";
        first = false;
    }
    return result + (first ? rest : WithoutContinuationMark(rest));
}

// --- CTransient ------------------------------------------------------------------------------

CTransient::CTransient() = default;

// The defaults go by row position, not by id, and replace the table's own texts. Rows without an
// entry keep the table's default, and entries beyond the last row are ignored. Only the pointer to
// the table is kept, so the table must outlive the object.
CTransient::CTransient(int32_t kind, const DevInfo* info, const std::vector<const char*>& defaults)
    : m_kind(kind), m_info(info) {
    CreateDefaultValues();
    for (size_t i = 0; i < defaults.size() && i < m_values.size(); ++i)
        m_values[i]->Parse(defaults[i]);
}

// Each value is copied into a new object, so the copy can be changed alone, while the constant
// table is shared. The stale mark makes a copy parse its own points.
CTransient::CTransient(const CTransient& other)
    : Persistent(other), m_kind(other.m_kind), m_info(other.m_info), m_pointsStale(1) {
    for (const auto& value : other.m_values) m_values.push_back(std::make_unique<CValue>(*value));
}

CTransient::~CTransient() = default;

void CTransient::CreateDefaultValues() {
    m_values.clear();
    if (m_info == nullptr) return;
    for (int i = 0; i < m_info->InstanceRowCount(); ++i) {
        const ParamRow& row = m_info->instanceRows[static_cast<size_t>(i)];
        const UnitRow* units = m_info->UnitsOf(i);
        const char* text =
            units != nullptr && units->defaultText != nullptr ? units->defaultText : "";
        auto value = std::make_unique<CValue>(text, static_cast<short>(row.dataType & 0xFFFF),
                                              static_cast<short>(i));
        // ParenthesisedValues stops at the first value not specified, so defaults are marked
        // specified to be written out.
        value->SetSpecified(true);
        m_values.push_back(std::move(value));
    }
}

CValue* CTransient::GetValue(int i) const {
    if (i < 0 || i >= GetValueCount()) return nullptr;
    return m_values[static_cast<size_t>(i)].get();
}

// Rows and values share their index, so the position of the id in the table picks the value. The
// object keeps ownership, and rebuilding or loading the values ends the life of the returned
// pointer.
CValue* CTransient::FindParam(int32_t id) const {
    if (m_info == nullptr) return nullptr;
    for (int i = 0; i < m_info->InstanceRowCount() && i < GetValueCount(); ++i) {
        if (m_info->instanceRows[static_cast<size_t>(i)].id == id) return GetValue(i);
    }
    return nullptr;
}

void CTransient::ReparseValues() {
    for (auto& value : m_values) {
        // The text is held in a local while Parse rewrites the value it came from.
        const std::string text = value->GetRawText();
        value->Parse(text.c_str());
    }
    m_pointsStale = 1;
}

double CTransient::Real(int32_t id) const {
    const CValue* value = FindParam(id);
    // An id that is not in the table reads as 0.0, without an error.
    return value != nullptr ? value->GetReal() : 0.0;
}

void CTransient::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        std::vector<Persistent*> values;
        for (const auto& v : m_values) values.push_back(v.get());
        // The values come before the kind, and reading has to follow the same order.
        ar.WriteObjArray(values);
        ar.WriteLong(m_kind);
        return;
    }
    m_values.clear();
    for (CValue* value : ar.ReadObjArrayAs<CValue>()) {
        ar.Adopt(value);
        m_values.emplace_back(value);
    }
    const int32_t kind = ar.ReadLong();
    // The constructor has fixed the kind and the table, so values of another kind would be read
    // under the wrong ids.
    if (kind != m_kind) ar.Fail("a waveform record of another kind");
    const int rows = m_info != nullptr ? m_info->InstanceRowCount() : 0;
    if (GetValueCount() > rows) ar.Fail("a waveform record with more values than its table");
    // A shorter record is filled up to the table's length, so every row has its value. A pulse
    // record with five values gets rows 5 and 6, Pw and Period, without the default texts of
    // CreateDefaultValues.
    for (int i = GetValueCount(); i < rows; ++i) {
        const ParamRow& row = m_info->instanceRows[static_cast<size_t>(i)];
        m_values.push_back(std::make_unique<CValue>(static_cast<short>(row.dataType & 0xFFFF),
                                                    static_cast<short>(i)));
    }
    m_pointsStale = 1;
}

std::string CTransient::ParenthesisedValues() const {
    if (m_info == nullptr || m_info->InstanceRowCount() == 0) return {};
    std::string text = std::string(m_info->name) + "(";
    for (const auto& value : m_values) {
        // Parameters are known by position alone, so output ends at the first gap; leaving out
        // just one value would shift the later ones into the wrong places.
        if (!value->IsSpecified()) break;
        text += " " + value->GetText();
    }
    return text + ")";
}

std::string CTransient::GetRezerText() { return ParenthesisedValues(); }
double CTransient::Evaluate(double) { return -1.0; }
// A negative end means there is no range to show; the sine and FM kinds return the same when they
// have no frequency.
double CTransient::GetPreviewEnd() { return -1.0; }
double CTransient::GetMaxValue() { return -1.0; }
double CTransient::GetMinValue() { return -1.0; }

// --- the six kinds ---------------------------------------------------------------------------

CTranConst::CTranConst() : CTransient(kTranConst, &kConstInfo, {}) {}

// The frequency becomes 1meg in place of the table's 1, so the default preview ends after 5 / 1e6
// s, which is 5 us.
CTranSin::CTranSin() : CTransient(kTranSin, &kSinInfo, {"0", "1", "1meg", "0", "0"}) {}

double CTranSin::Evaluate(double t) {
    const double vo = Real(11), va = Real(12), freq = Real(13), td = Real(14), df = Real(15);
    if (t < td) return vo;
    // Phase and damping both count from td, so the wave leaves vo without a jump: at t = td the
    // sine is 0.
    return vo + va * std::exp(-(t - td) * df) * std::sin(kTwoPi * freq * (t - td));
}

double CTranSin::GetPreviewEnd() {
    const double freq = std::fabs(Real(13));
    if (freq == 0.0) return -1.0;
    // Five periods after the delay. The sign of the frequency does not change the length of a
    // period, hence the absolute value above.
    return Real(14) + 5.0 / freq;
}

// The swing without damping; delay and damping factor do not enter.
double CTranSin::GetMaxValue() { return Real(11) + Real(12); }
double CTranSin::GetMinValue() { return Real(11) - Real(12); }

CTranExp::CTranExp() : CTransient(kTranExp, &kExpInfo, {"0", "1", "0", "2u", "1u", "1u"}) {}

double CTranExp::Evaluate(double t) {
    const double v1 = Real(20), v2 = Real(21), td1 = Real(22), tau1 = Real(23), td2 = Real(24),
                 tau2 = Real(25);
    if (t < td1) return v1;
    const double rise = v1 + (v2 - v1) * Approach(t, td1, tau1);
    if (t < td2) return rise;
    // The fall is added to the rise, which keeps running, so with a positive tau2 there is no jump
    // at td2. With the default values at t = 2u, the rise is 1 - 1/e = 0.632 and the fall, one
    // tau2 after td2, takes off the same 0.632, leaving 0.
    return rise + (v1 - v2) * Approach(t, td2, tau2);
}

double CTranExp::GetPreviewEnd() { return Real(22) + Real(23) + Real(24) + Real(25); }
double CTranExp::GetMaxValue() { return std::max(Real(20), Real(21)); }
double CTranExp::GetMinValue() { return std::min(Real(20), Real(21)); }

CTranPulse::CTranPulse()
    : CTransient(kTranPulse, &kPulseInfo, {"0", "1", "0", "1u", "1u", "1", "2"}) {}

double CTranPulse::Evaluate(double t) {
    const double v1 = Real(1), v2 = Real(2), td = Real(3), tr = Real(4), tf = Real(5), pw = Real(6),
                 period = Real(7);
    // Folds later times into the first period, so the tests below need to describe one cycle only.
    // With td 0 and period 2, t = 5 gives trunc(2.5) = 2 and becomes 1. A period of 0 or less
    // leaves a single pulse and is never divided by.
    if (t > td && period > 0.0) t -= std::trunc((t - td) / period) * period;
    if (t < td) return v1;
    // With tr = 0 this test cannot hold once t has reached td, so the division by tr is not
    // reached. The same goes for tf below.
    if (t < td + tr) return v1 + (v2 - v1) * (t - td) / tr;
    if (t < td + tr + pw) return v2;
    if (t < td + tr + pw + tf) return v2 - (v2 - v1) * (t - (td + tr + pw)) / tf;
    return v1;
}

// The delay and two full periods; the default values give 0 + 2 * 2 = 4 s.
double CTranPulse::GetPreviewEnd() { return Real(3) + 2.0 * Real(7); }
double CTranPulse::GetMaxValue() { return std::max(Real(1), Real(2)); }
double CTranPulse::GetMinValue() { return std::min(Real(1), Real(2)); }

CTranSFFM::CTranSFFM() : CTransient(kTranSFFM, &kSffmInfo, {"0", "1", "1", "0", "1"}) {}

double CTranSFFM::Evaluate(double t) {
    const double vo = Real(30), va = Real(31), fc = Real(32), mdi = Real(33), fs = Real(34);
    // The signal shifts the carrier's phase by up to mdi radians either way. With mdi 0, as by
    // default, a plain sine is left.
    return vo + va * std::sin(kTwoPi * fc * t + mdi * std::sin(kTwoPi * fs * t));
}

// A few periods of the slower of carrier and signal; a frequency of 0 has
// no period and is left out, and with neither there is nothing to show.
double CTranSFFM::GetPreviewEnd() {
    const double fc = std::fabs(Real(32)), fs = std::fabs(Real(34));
    double slower = 0.0;
    for (double f : {fc, fs}) {
        if (f > 0.0 && (slower == 0.0 || f < slower)) slower = f;
    }
    if (slower == 0.0) return -1.0;
    // Two periods of the slower one: with fc 1000 and fs 10 the range ends at 2 / 10 = 0.2 s.
    return 2.0 / slower;
}

// Modulation moves only the phase, so the swing around the offset stays that of a plain sine.
double CTranSFFM::GetMaxValue() { return Real(30) + Real(31); }
double CTranSFFM::GetMinValue() { return Real(30) - Real(31); }

// --- PWL -----------------------------------------------------------------------------------

CTranPWL::CTranPWL()
    : CTransient(kTranPWL, &kPwlInfo, {}), m_times(NewHeldArray()), m_corners(NewHeldArray()) {
    // The whole corner list is one string under id 40. This replaces the table's default text with
    // a single corner at time 0 and value 0.
    if (CValue* text = FindParam(40)) text->AssignString("0 0");
}

// The copy shares the arrays and takes its own reference to each, matching the Release calls in
// the destructor. They part when either side parses while both still hold them.
CTranPWL::CTranPWL(const CTranPWL& other)
    : CTransient(other), m_times(other.m_times), m_corners(other.m_corners) {
    m_times->AddRef();
    m_corners->AddRef();
}

CTranPWL::~CTranPWL() {
    m_times->Release();
    m_corners->Release();
}

std::string CTranPWL::GetText() const {
    const CValue* value = FindParam(40);
    return value != nullptr ? value->GetRawText() : std::string();
}

void CTranPWL::SetText(const std::string& text) {
    if (CValue* value = FindParam(40)) value->AssignString(text);
    // The arrays still hold the old corners until the next parse, so a change of the text must set
    // this mark.
    m_pointsStale = 1;
}

std::string CTranPWL::GetRezerText() {
    // Trimmed before joining so that line ends after the last corner add no piece, and again after
    // it because the joined text may end in blanks.
    const std::string joined = TrimRightSpace(JoinPwlContinuationLines(TrimRightSpace(GetText())));
    return "PWL ( " + joined + ")";
}

void CTranPWL::ParsePoints() {
    // A copy may hold the same arrays, and clearing them in place would wipe its corners too. Both
    // are let go and replaced together, even when just one is shared.
    if (m_times->GetRefCount() > 1 || m_corners->GetRefCount() > 1) {
        m_times->Release();
        m_corners->Release();
        m_times = NewHeldArray();
        m_corners = NewHeldArray();
    }
    m_times->RemoveAll();
    m_corners->RemoveAll();
    m_sorted = true;

    const std::string text = GetText();
    size_t pos = 0;
    char stop = 0;
    // Serves as a number parser only; its own content is not used.
    CValue number(kValueReal, -1);
    // A "+" standing alone marks a continuation line, not a corner.
    auto next = [&]() {
        for (;;) {
            std::string token = ReadTokenFromBuffer(text, pos, stop);
            if (token != "+") return token;
        }
    };
    for (;;) {
        const std::string time = next();
        if (time.empty()) break;
        const std::string value = next();
        // A time without a value is dropped, so "0 0 1u" gives one corner and the two arrays stay
        // equal in length.
        if (value.empty()) break;
        const double t = number.ParseReal(time.c_str());
        const double v = number.ParseReal(value.c_str());
        const int32_t n = m_times->GetSize();
        // Equal times still count as sorted. One time below its predecessor is enough to make
        // Evaluate walk the corners instead of bisecting.
        if (n > 0 && t < m_times->GetAt(n - 1)) m_sorted = false;
        AppendGrowing(*m_times, t);
        AppendGrowing(*m_corners, v);
    }
    m_pointsStale = 0;
}

// Counts the corners of the last parse; it does not refresh them itself.
int32_t CTranPWL::GetPointCount() const { return m_times->GetSize(); }

double CTranPWL::Evaluate(double t) {
    RefreshPoints();
    const int32_t n = m_times->GetSize();
    if (n == 0) return 0.0;
    // The start point (0, 0) comes before every corner, so time 0 is its
    // value even where a corner sits at 0 too.
    if (t == 0.0) return 0.0;
    // Corners walked in order from the start point (0, 0): the first corner
    // whose time is not below t decides.
    int32_t i = 0;
    if (m_sorted) {
        // Bisects for the first corner not below t: times before lo are below t, and those from hi
        // on are not. With times 1, 2, 2, 3 and t = 2 it gives index 1, so at a jump the value of
        // the first of the two corners counts.
        int32_t lo = 0, hi = n;
        while (lo < hi) {
            const int32_t mid = lo + (hi - lo) / 2;
            if (m_times->GetAt(mid) < t) {
                lo = mid + 1;
            } else {
                hi = mid;
            }
        }
        i = lo;
    } else {
        while (i < n && !(t <= m_times->GetAt(i))) {
            const double tp = i == 0 ? 0.0 : m_times->GetAt(i - 1);
            if (t == tp) break;
            ++i;
        }
    }
    // After the last corner its value holds.
    if (i >= n) return m_corners->GetAt(n - 1);
    const double tp = i == 0 ? 0.0 : m_times->GetAt(i - 1);
    const double vp = i == 0 ? 0.0 : m_corners->GetAt(i - 1);
    const double ti = m_times->GetAt(i), vi = m_corners->GetAt(i);
    // Keeps a zero interval out of the division. A negative t with the first corner at 0 comes
    // here with ti equal to tp and gets the start value.
    if (t == tp || ti == tp) return vp;
    // With a first corner at time 2 and value 10, t = 1 lies halfway from the start point and
    // gives 0 + 10 * 1 / 2 = 5.
    return vp + (vi - vp) * (t - tp) / (ti - tp);
}

double CTranPWL::GetPreviewEnd() {
    RefreshPoints();
    double end = 0.0;
    // Takes the largest time, not the last one, because the corners may be out of order.
    for (int32_t i = 0; i < m_times->GetSize(); ++i) end = std::max(end, m_times->GetAt(i));
    return end;
}

double CTranPWL::GetMaxValue() {
    RefreshPoints();
    // Starting at 0 counts the start point (0, 0) in, so corners that are all negative give 0.
    double top = 0.0;
    for (int32_t i = 0; i < m_corners->GetSize(); ++i) top = std::max(top, m_corners->GetAt(i));
    return top;
}

double CTranPWL::GetMinValue() {
    RefreshPoints();
    double bottom = 1e99;
    for (int32_t i = 0; i < m_corners->GetSize(); ++i)
        bottom = std::min(bottom, m_corners->GetAt(i));
    return bottom;
}

// The caller owns the new object, which holds its kind's default values. An unknown kind gives
// null, so the result has to be tested before use.
std::unique_ptr<CTransient> MakeTransient(int32_t kind) {
    switch (kind) {
        case kTranConst:
            return std::make_unique<CTranConst>();
        case kTranSin:
            return std::make_unique<CTranSin>();
        case kTranExp:
            return std::make_unique<CTranExp>();
        case kTranPulse:
            return std::make_unique<CTranPulse>();
        case kTranSFFM:
            return std::make_unique<CTranSFFM>();
        case kTranPWL:
            return std::make_unique<CTranPWL>();
        default:
            return nullptr;
    }
}

/*
 * Holds result values as scalars or as vectors and turns them into text, single points or archive
 * records. A vector keeps its real and imaginary parts in two separate reference-counted arrays,
 * either of which may be absent, so reads fall back to zero or kNoValue and the growth calls
 * create the array they need. A vector object whose vector flag is 0 answers point reads from its
 * scalar pair instead. The archive records of vectors and scalars begin with the base record, so
 * fields must be read in the order they were written.
 */
#include "results/VirtualData.h"

#include <cstdio>
#include <cstring>

#include "platform/Ui.h"
#include "results/RecordGuard.h"

Z9_IMPLEMENT_SERIAL(CVirtualData, Persistent, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CComplexVector, CVirtualData, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CRealVector, CComplexVector, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CComplexScalar, CVirtualData, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CRealScalar, CComplexScalar, 0x80000003u)

namespace {
constexpr const char* kInvalidText = "INVALID RESULT FROM GET TEXT";

// Grow-step tuning at fixed sizes: the step grows with the vector so long
// runs are not copied on every few appends.
struct StepAt {
    int32_t count;
    int32_t step;
};
constexpr StepAt kIndexedSteps[] = {{15, 15}, {100, 75}, {500, 350}, {2000, 1000}};
constexpr StepAt kAppendSteps[] = {{100, 75}, {1000, 300}};

template <size_t N>
void TuneStep(CDoubleArray& array, int32_t count, const StepAt (&steps)[N]) {
    // The step changes when the count equals a table entry exactly; growth that jumps over an
    // entry keeps the earlier step. With kAppendSteps, the append made at count 100 sets the step
    // to 75, which then stays until count 1000.
    for (const StepAt& s : steps) {
        if (count == s.count) array.SetSize(count, s.step);
    }
}

std::string PartsText(double re, double im) { return FormatE(re) + " + j" + FormatE(im); }
}  // namespace

std::string FormatE(double value) {
    // The longest finite "%e" text, such as -1.797693e+308, has 14 characters, so nothing is cut
    // off.
    char text[64];
    std::snprintf(text, sizeof text, "%e", value);
    return text;
}

// ---- CVirtualData -------------------------------------------------------------

std::string CVirtualData::GetTextAt(int32_t) const { return kInvalidText; }
std::string CVirtualData::GetText() const { return kInvalidText; }

bool CVirtualData::IsScalarClass() const {
    // Compares the exact class name, so this can differ from IsScalar: a vector object whose
    // vector flag is 0 is scalar there but not here.
    const char* name = GetClassRecord()->name;
    return std::strcmp(name, "CComplexScalar") == 0 || std::strcmp(name, "CRealScalar") == 0;
}

void CVirtualData::Serialize(Archive& ar) {
    GuardRecord("Crashed while serializing virtual data", [&] {
        if (ar.IsStoring()) {
            ar << m_isVector << m_isComplex << m_count;
        } else {
            ar >> m_isVector >> m_isComplex >> m_count;
        }
    });
}

int32_t CommonCount(const CVirtualData& a, const CVirtualData& b) {
    // A scalar's count is -1, so a plain minimum would choose it over the vector; the IsScalar
    // tests come first for that reason. Vectors of 10 and 7 points give 7, a vector of 10 and a
    // scalar give 10.
    if (!a.IsScalar() && (b.IsScalar() || a.GetCount() < b.GetCount())) return a.GetCount();
    return b.GetCount();
}

// ---- CComplexVector -----------------------------------------------------------

CComplexVector::CComplexVector() {
    m_isVector = 1;
    m_isComplex = 1;
}

CComplexVector::CComplexVector(int32_t n) : CComplexVector() {
    const int32_t size = n > 0 ? n : 0;
    m_real.Reset(new CDoubleArray);
    m_imag.Reset(new CDoubleArray);
    m_real->SetSize(size);
    m_imag->SetSize(size);
}

CComplexVector::CComplexVector(int32_t realCount, int32_t imagCount) : CComplexVector() {
    // Both arrays take the larger size so that the parts stay equally long: (3, 5) makes two
    // arrays of 5, (4, 0) one real array of 4.
    int32_t size = realCount > imagCount ? realCount : imagCount;
    if (size < 1) size = 1;
    if (realCount >= 1) {
        m_real.Reset(new CDoubleArray);
        m_real->SetSize(size);
    }
    if (imagCount >= 1) {
        m_imag.Reset(new CDoubleArray);
        m_imag->SetSize(size);
    }
}

// Empties the arrays but keeps them attached, so a Clone that shares them becomes empty too.
void CComplexVector::RemoveAll() {
    if (m_real) m_real->RemoveAll();
    if (m_imag) m_imag->RemoveAll();
}

// More than a query: it rewrites the complex flag, which StoreAt reads to decide whether an
// imaginary part is written.
bool CComplexVector::HasImaginary() {
    if (m_isVector == 0) {
        if (m_scalarIm != 0.0) m_isComplex = 1;
        return m_isComplex != 0;
    }
    m_isComplex = 0;
    if (m_imag) {
        for (int32_t i = 0; i < m_imag->GetSize(); ++i) {
            if (m_imag->GetAt(i) != 0.0) {
                m_isComplex = 1;
                break;
            }
        }
    }
    return m_isComplex != 0;
}

void CComplexVector::SetAt(int32_t index, double re, double im) {
    // Writes both parts or neither; StoreAt is the call that accepts a vector without an imaginary
    // array.
    if (m_real && m_imag) {
        m_real->SetAt(index, re);
        m_imag->SetAt(index, im);
    }
}

void CComplexVector::StoreAt(int32_t index, double re, double im) {
    if (!m_real) return;
    m_real->SetAt(index, re);
    if (m_isComplex != 0 && m_imag) m_imag->SetAt(index, im);
}

void CComplexVector::SetRealAt(int32_t index, double re) {
    if (m_real) m_real->SetAt(index, re);
}

void CComplexVector::SetImagAt(int32_t index, double im) {
    if (m_imag) m_imag->SetAt(index, im);
}

// Needs a real array, which the callers test for. The values 1 and 2 give "[ 1.000000e+00
// 2.000000e+00]".
std::string CComplexVector::ListText() const {
    std::string text = "[";
    for (int32_t i = 0; i < m_real->GetSize(); ++i) text += " " + FormatE(m_real->GetAt(i));
    return text + "]";
}

std::string CComplexVector::GetText() const {
    if (m_isVector == 0) {
        return m_scalarIm != 0.0 ? PartsText(m_scalarRe, m_scalarIm) : FormatE(m_scalarRe);
    }
    std::string text;
    if (m_real) text = ListText();
    if (m_listImaginary != 0 && m_imag) {
        if (m_real) text += " + ";
        text += "j[";
        for (int32_t i = 0; i < m_imag->GetSize(); ++i) text += " " + FormatE(m_imag->GetAt(i));
        text += "]";
    }
    return text;
}

Complex CComplexVector::GetAt(int32_t index) const {
    if (m_isVector == 0) return {m_scalarRe, m_scalarIm};
    const double re = index < GetCount() ? (m_real ? m_real->GetAt(index) : 0.0) : kNoValue;
    double im = 0.0;
    // The imaginary array may be shorter than the real one. With 5 real and 3 imaginary points,
    // index 3 gives the real value paired with kNoValue.
    if (m_imag) im = index < m_imag->GetSize() ? m_imag->GetAt(index) : kNoValue;
    return {re, im};
}

double CComplexVector::GetReal(int32_t index) const {
    if (m_isVector == 0) return m_scalarRe;
    const int32_t count = GetCount();
    // An index out of range reads the last point: 9 in a vector of 4 becomes 3. An empty vector
    // gives -1 here and so ends in kNoValue.
    if (index < 0 || index >= count) index = count - 1;
    if (index < 0) return kNoValue;
    if (!m_real) {
        ShowMessage("No Real part of vector in CComplexVector::GetReal");
        return 0.0;
    }
    return m_real->GetAt(index);
}

double CComplexVector::GetImag(int32_t index) const {
    if (m_isVector == 0) return m_scalarIm;
    if (m_imag && index >= 0 && index < GetImagCount()) return m_imag->GetAt(index);
    return 0.0;
}

int32_t CComplexVector::GetCount() const {
    // The real array decides the length when both exist; the base class's m_count is not
    // consulted.
    if (m_real) return m_real->GetSize();
    if (m_imag) return m_imag->GetSize();
    return 0;
}

int32_t CComplexVector::GetImagCount() const {
    // -1 means no such array, or scalar form, while 0 means an array that is still empty.
    return m_isVector != 0 && m_imag ? m_imag->GetSize() : -1;
}

int32_t CComplexVector::GetRealCount() const {
    return m_isVector != 0 && m_real ? m_real->GetSize() : -1;
}

CDoubleArray& CComplexVector::RealForGrowth() {
    if (!m_real) m_real.Reset(new CDoubleArray);
    return *m_real;
}

CDoubleArray& CComplexVector::ImagForGrowth() {
    if (!m_imag) m_imag.Reset(new CDoubleArray);
    return *m_imag;
}

void CComplexVector::SetRealAtGrow(double re, int32_t index) {
    if (index < 0) index = 0;
    CDoubleArray& real = RealForGrowth();
    TuneStep(real, GetCount(), kIndexedSteps);
    real.SetAtGrow(index, re);
}

void CComplexVector::AppendReal(double re) {
    // Must come before GetCount: without a real array, GetCount would give the imaginary array's
    // size and the value would land at that index.
    CDoubleArray& real = RealForGrowth();
    const int32_t n = GetCount();
    TuneStep(real, n, kAppendSteps);
    real.SetAtGrow(n, re);
}

void CComplexVector::Append(double re, double im) {
    AppendReal(re);
    AppendImag(im);
}

void CComplexVector::SetAtGrow(double re, double im, int32_t index) {
    SetRealAtGrow(re, index);
    SetImagAtGrow(im, index);
}

void CComplexVector::AppendImag(double im) {
    CDoubleArray& imag = ImagForGrowth();
    // Each array appends at its own end, so the parts pair up only while both have received
    // equally many points.
    const int32_t n = imag.GetSize();
    TuneStep(imag, n, kAppendSteps);
    imag.SetAtGrow(n, im);
}

void CComplexVector::SetImagAtGrow(double im, int32_t index) {
    CDoubleArray& imag = ImagForGrowth();
    TuneStep(imag, imag.GetSize(), kAppendSteps);
    imag.SetAtGrow(index, im);
}

void CComplexVector::ShareArrays(CDoubleArray* real, CDoubleArray* imag) {
    m_real.Reset(real);
    m_imag.Reset(imag);
}

void CComplexVector::Serialize(Archive& ar) {
    CVirtualData::Serialize(ar);
    GuardRecord("Crashed while serializing data vector document", [&] {
        if (ar.IsStoring()) {
            // Both presence marks precede the objects, so the reader knows which of the two
            // follow.
            ar.WriteShort(m_real ? 1 : 0);
            ar.WriteShort(m_imag ? 1 : 0);
            if (m_real) ar.WriteObject(m_real.Get());
            if (m_imag) ar.WriteObject(m_imag.Get());
            return;
        }
        const int16_t hasReal = ar.ReadShort();
        const int16_t hasImag = ar.ReadShort();
        if (hasReal != 0) m_real.Reset(ar.ReadObjectAs<CDoubleArray>());
        if (hasImag != 0) m_imag.Reset(ar.ReadObjectAs<CDoubleArray>());
        // Replaces the flag the base record just read; HasImaginary works it out again from the
        // array.
        m_isComplex = 1;
    });
}

// ---- CRealVector --------------------------------------------------------------

CRealVector::CRealVector() { m_isComplex = 0; }

CRealVector::CRealVector(int32_t n) : CComplexVector(n, 0) { m_isComplex = 0; }

void CRealVector::RemoveAll() {
    if (m_real) m_real->RemoveAll();
}

std::string CRealVector::GetText() const {
    if (m_isVector == 0) return PartsText(m_scalarRe, m_scalarIm);
    return m_real ? ListText() : std::string();
}

// Ignores the imaginary array, so a real vector without a real array counts 0 even if imaginary
// points were added.
int32_t CRealVector::GetCount() const { return m_real ? m_real->GetSize() : 0; }

// ---- scalars ------------------------------------------------------------------

CComplexScalar::CComplexScalar() { m_isComplex = 1; }

CComplexScalar::CComplexScalar(double re, double im) : m_re(re), m_im(im) { m_isComplex = 1; }

std::string CComplexScalar::GetText() const {
    // A zero imaginary part is left out: (1, 0) gives "1.000000e+00" and (1, 2) gives
    // "1.000000e+00 + j2.000000e+00".
    return m_im != 0.0 ? PartsText(m_re, m_im) : FormatE(m_re);
}

void CComplexScalar::Serialize(Archive& ar) {
    CVirtualData::Serialize(ar);
    GuardRecord("Crashed while serializing complex scalar", [&] {
        if (ar.IsStoring()) {
            ar << m_re << m_im;
        } else {
            ar >> m_re >> m_im;
        }
    });
}

// The base constructor has already set the complex flag to 1, so it has to be cleared here.
CRealScalar::CRealScalar() { m_isComplex = 0; }

CRealScalar::CRealScalar(double re) : CRealScalar() { m_re = re; }

std::string CRealScalar::GetText() const { return FormatE(m_re); }

/*
 * Gives calculator functions their common base: the accepted argument counts, the last result, the
 * failure message and the archive record. The evaluation methods here all refuse, so a derived
 * class overrides just the forms it supports and any other form ends in the failure report.
 * Whether that report appears is kept by the repeating-message service.
 */
#include "results/Function.h"

#include "platform/FileVersion.h"
#include "platform/Ui.h"
#include "results/RecordGuard.h"

Z9_IMPLEMENT_SERIAL(CFunction, Persistent, 0x80000003u)

EvalFailureSwitch::operator bool() const { return !RepeatingMessages::IsSuppressed(kKind); }

// The object stores no state of its own, so an assignment here and the user's answer in the
// message box act on the same setting.
EvalFailureSwitch& EvalFailureSwitch::operator=(bool on) {
    if (on) {
        RepeatingMessages::Resume(kKind);
    } else {
        RepeatingMessages::Suppress(kKind);
    }
    return *this;
}

// Each count is used directly as an index: {1, 2} sets flags 1 and 2. A count must therefore lie
// within the array.
CFunction::CFunction(std::string name, std::initializer_list<int> argumentCounts)
    : m_name(std::move(name)) {
    for (int n : argumentCounts) m_acceptsArgs[static_cast<size_t>(n)] = 1;
}

// m_result holds the reference and the caller gets a borrowed pointer, good until the next Keep
// unless the caller holds it too.
CVirtualData* CFunction::Keep(CVirtualData* fresh) {
    m_result.Reset(fresh);
    return fresh;
}

void CFunction::ReportFailure() {
    if (!g_showEvalFailures) return;
    // The answer sets the switch: a No silences every later failure box.
    RepeatingMessages::Show(EvalFailureSwitch::kKind, "Function evaluation failed for " + m_name +
                                                          ".  Continue showing this message?");
}

CVirtualData* CFunction::Failed() {
    ReportFailure();
    return nullptr;
}

// A point has no null, so failure gives zero, which a caller cannot tell from a computed zero.
Complex CFunction::FailedPoint() {
    ReportFailure();
    return {0.0, 0.0};
}

CVirtualData* CFunction::EvalScalarScalar(CVirtualData&, CVirtualData&) { return Failed(); }
CVirtualData* CFunction::EvalScalarVector(CVirtualData&, CVirtualData&) { return Failed(); }
CVirtualData* CFunction::EvalVectorScalar(CVirtualData&, CVirtualData&) { return Failed(); }
CVirtualData* CFunction::EvalVectorVector(CVirtualData&, CVirtualData&) { return Failed(); }
CVirtualData* CFunction::EvalScalar(CVirtualData&) { return Failed(); }
CVirtualData* CFunction::EvalVector(CVirtualData&) { return Failed(); }
CVirtualData* CFunction::EvalNoArgument() { return Failed(); }
Complex CFunction::PointWithPrevious(Complex, Complex, Complex, Complex) { return FailedPoint(); }
Complex CFunction::PointThree(Complex, Complex, Complex) { return FailedPoint(); }
Complex CFunction::PointTwo(Complex, Complex) { return FailedPoint(); }
Complex CFunction::PointOne(Complex) { return FailedPoint(); }
Complex CFunction::PointNone() { return FailedPoint(); }

// The flags are written without a count, so changing the array's length would shift everything
// read after it. The prefix form exists from version 62 on; for older files the member keeps its
// value.
void CFunction::Serialize(Archive& ar) {
    GuardRecord("Crashed while serializing simulation results document", [&] {
        if (ar.IsStoring()) {
            ar << m_name;
            for (int16_t flag : m_acceptsArgs) ar << flag;
            if (FileVersionWritten > 61) ar.WriteShort(m_prefixForm != 0 ? 1 : 0);
            return;
        }
        ar >> m_name;
        for (int16_t& flag : m_acceptsArgs) ar >> flag;
        if (FileVersionRead > 61) m_prefixForm = ar.ReadShort() != 0 ? 1 : 0;
    });
}

// Borrows the arrays of v, so v must outlive this object and stay unchanged. The vector path
// leaves isScalar alone, so an object that took a scalar must not be reused for a vector.
bool DirectPoints::Take(const CVirtualData& v) {
    if (v.IsScalar()) {
        isScalar = true;
        scalar = PointOf(v, 0);
        return true;
    }
    const auto* vector = dynamic_cast<const CComplexVector*>(&v);
    if (vector == nullptr || vector->GetRealArray() == nullptr) return false;
    re = vector->GetRealArray()->Data();
    const CDoubleArray* imag = vector->GetImagArray();
    im = imag != nullptr ? imag->Data() : nullptr;
    // The imaginary count is kept apart from the real data; a purely real vector has a null im and
    // a count of 0.
    imCount = imag != nullptr ? imag->GetSize() : 0;
    return true;
}

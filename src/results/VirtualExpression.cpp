/*
 * Builds, evaluates, names and stores trees of expression nodes: function nodes whose argument
 * slots hold further nodes, vectors of simulation data, and constants. A tree can be evaluated as
 * a whole, where EvaluateArguments gets a value object from each argument and hands it to the
 * function, or point by point, where GetAt asks the arguments for single points. Both ways carry
 * the kNoValue mark on from arguments to result. Nodes are reference counted and one node may fill
 * two slots, which evaluation and cloning both respect. When a record is read, a RecordBeingRead
 * must exist before the node's links are read.
 */
#include "results/VirtualExpression.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <optional>

#include "model/ElementInList.h"
#include "platform/FileVersion.h"
#include "platform/NameCompare.h"
#include "platform/Ui.h"
#include "results/ElementFunctions.h"
#include "results/PhaseFunctions.h"
#include "results/RecordGuard.h"
#include "results/Signal.h"

Z9_IMPLEMENT_SERIAL(CVirtualExpression, Persistent, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CFunctionalExpression, CVirtualExpression, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CSimulationVector, CVirtualExpression, 0x80000003u)
Z9_IMPLEMENT_SERIAL(CConstantArg, CVirtualExpression, 0x80000003u)

namespace {
constexpr const char* kOneOrTwoArguments =
    "Program can only handle functions with 1 or 2 arguments.";
constexpr const char* kExpressionCrash = "Crashed while serializing CExpression";
}  // namespace

// ---- CVirtualExpression ---------------------------------------------------------

void CVirtualExpression::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteObject(m_result);
        ar.WriteObject(m_data.Get());
        return;
    }
    // What this record reads may not take a count on the node before the
    // node is whole: a failed read frees it whatever its count.
    const RecordBeingRead reading(this);
    // The order is that of the two writes above; swapping either side alone would read one object
    // as the other type.
    m_result = ar.ReadObjectAs<CElementInList>();
    m_data.Reset(ar.ReadObjectAs<CVirtualData>());
}

// ---- CFunctionalExpression --------------------------------------------------------

CFunctionalExpression::CFunctionalExpression(CElementInList* result, const std::string&,
                                             FunctionCode code) {
    m_result = result;
    CreateFunctionByCode(code);
}

CFunction* CFunctionalExpression::CreateFunctionByCode(FunctionCode code) {
    // A code without a class leaves the node with no function. GetAt then passes the first
    // argument's points straight through, while EvaluateArguments gives null.
    CFunction* function = NewFunctionByCode(code);
    m_function.Reset(function);
    return function;
}

// Returns a new object that the caller must take over, as CreateFunctionByCode does by putting it
// in m_function. A number without a case, such as 26 or 29, gives null, so callers have to test
// the result.
CFunction* NewFunctionByCode(FunctionCode code) {
    CFunction* function = nullptr;
    switch (code) {
        case 0:
            function = new CAddInverse;
            break;
        case 1:
            function = new CArcTan;
            break;
        case 2:
            function = new CArcTan2;
            break;
        case 3:
            function = new CCosine;
            break;
        case 4:
            function = new CDecibel;
            break;
        case 5:
            function = new CDerivative;
            break;
        case 6:
            function = new CDivide;
            break;
        case 7:
            function = new CGroupDelay;
            break;
        case 8:
            function = new CImaginary;
            break;
        case 9:
            function = new CIntegral;
            break;
        case 10:
            function = new CLog10;
            break;
        case 11:
            function = new CNaturalLog;
            break;
        case 12:
            function = new CMagnitude;
            break;
        case 13:
            function = new CMultInverse;
            break;
        case 14:
            function = new CPhase;
            break;
        case 15:
            function = new CPhase_Deg;
            break;
        case 16:
            function = new CPower;
            break;
        case 17:
            function = new CMultiply;
            break;
        case 18:
            function = new CReal;
            break;
        case 19:
            function = new CSin;
            break;
        case 20:
            function = new CSqrt;
            break;
        case 21:
            function = new CSubtract;
            break;
        case 22:
            function = new CAdd;
            break;
        case 23:
            function = new CTangent;
            break;
        case 24:
            function = new CExponential;
            break;
        case 25:
            function = new CNoOp;
            break;
        case 27:
            function = new CRMS;
            break;
        case 28:
            function = new CAbsValue;
            break;
        default:
            break;
    }
    return function;
}

void CFunctionalExpression::SetArgument(int slot, CVirtualExpression* node) {
    // A slot out of range is ignored. Filling a slot does not change the argument count;
    // SetArgCount has to be called as well, or evaluation will not look at the new argument.
    if (slot >= 0 && slot < kMaxArguments) m_args[static_cast<size_t>(slot)].Reset(node);
}

CVirtualExpression* CFunctionalExpression::GetArgument(int slot) const {
    if (slot < 0 || slot >= kMaxArguments) return nullptr;
    return m_args[static_cast<size_t>(slot)].Get();
}

void CFunctionalExpression::SetArgCount(int16_t count) {
    // Later loops index m_args up to this count, so it is held within 0 and kMaxArguments.
    m_argCount = count < 0 ? 0 : (count > kMaxArguments ? kMaxArguments : count);
}

namespace {

// The points an argument misses stay missing in the function's vector: what
// the function makes of the mark is no value. A function that also reads
// the point before marks the point after a missing one as well.
void KeepMissingPoints(CVirtualData* result, const CVirtualData& argument, bool readsPrevious) {
    // Scalars, and a null result, fail the cast and are left alone, since they have no points to
    // mark.
    auto* out = dynamic_cast<CComplexVector*>(result);
    const auto* in = dynamic_cast<const CComplexVector*>(&argument);
    if (out == nullptr || in == nullptr || out->IsScalar() || in->IsScalar()) return;
    const CDoubleArray* marks = in->GetRealArray();
    if (marks == nullptr) return;
    // A result over the argument's own arrays holds its marks already, and
    // must not write into them.
    for (const CDoubleArray* shared : {out->GetRealArray(), out->GetImagArray()})
        if (shared != nullptr && (shared == marks || shared == in->GetImagArray())) return;
    const int32_t count = out->GetCount();
    // The three lengths can differ, so the scan stops at the shortest; result points beyond it
    // keep what the function gave.
    const int32_t n = std::min({count, in->GetCount(), marks->GetSize()});
    for (int32_t i = 0; i < n; ++i) {
        if (marks->GetAt(i) != kNoValue) continue;
        // With readsPrevious, a mark at point 4 spreads to points 4 and 5. At the last point of 10
        // the limit keeps the range at 9 instead of running on to 10.
        const int32_t last = std::min(readsPrevious ? i + 1 : i, count - 1);
        for (int32_t k = i; k <= last; ++k) {
            out->SetRealAt(k, kNoValue);
            // The imaginary array may be absent (count -1) or shorter than the real one, so it is
            // tested point by point.
            if (k < out->GetImagCount()) out->SetImagAt(k, kNoValue);
        }
    }
}

}  // namespace

// Evaluates the arguments, picks the function's entry point by which of them are scalars, then
// restores the missing-point marks. Null comes back when there is no function, when an argument in
// use is empty or gives null, or when there are more than two arguments. The fresh choice is
// handed to each argument evaluated.
CVirtualData* CFunctionalExpression::EvaluateArguments(bool fresh) {
    if (!m_function) return nullptr;
    auto evaluate = [fresh](CVirtualExpression* node) -> CVirtualData* {
        if (node == nullptr) return nullptr;
        return fresh ? node->EvaluateFresh() : node->Evaluate();
    };
    switch (m_argCount) {
        case 0:
            return m_function->EvalNoArgument();
        case 1: {
            // Held while the function reads it: another evaluation in the
            // tree may replace the cache it lives in.
            Ref<CVirtualData> a(evaluate(m_args[0].Get()));
            if (!a) return nullptr;
            // The class name decides, not IsScalar: a vector object in scalar form still goes to
            // EvalVector.
            CVirtualData* result =
                a->IsScalarClass() ? m_function->EvalScalar(*a) : m_function->EvalVector(*a);
            KeepMissingPoints(result, *a, false);
            return result;
        }
        case 2: {
            Ref<CVirtualData> a(evaluate(m_args[0].Get()));
            // The second slot is tested before anything in it is evaluated, so a node with an
            // empty slot stops here.
            if (!a || !m_args[1]) return nullptr;
            // One node in both slots is evaluated once: a second evaluation
            // would replace the value the first one gave.
            Ref<CVirtualData> b = m_args[1].Get() == m_args[0].Get()
                                      ? a
                                      : Ref<CVirtualData>(evaluate(m_args[1].Get()));
            if (!b) return nullptr;
            CVirtualData* result;
            if (a->IsScalarClass()) {
                result = b->IsScalarClass() ? m_function->EvalScalarScalar(*a, *b)
                                            : m_function->EvalScalarVector(*a, *b);
            } else {
                result = b->IsScalarClass() ? m_function->EvalVectorScalar(*a, *b)
                                            : m_function->EvalVectorVector(*a, *b);
            }
            // The marks of both arguments are applied in turn, so a point missing from either one
            // is missing from the result.
            for (const CVirtualData* argument : {a.Get(), b.Get()})
                KeepMissingPoints(result, *argument, m_function->PointUsesPrevious());
            return result;
        }
        default:
            // Three arguments end up here too, although GetAt can compute single points for them.
            ShowMessage(kOneOrTwoArguments);
            return nullptr;
    }
}

Complex CFunctionalExpression::ArgumentAt(int slot, int32_t index) const {
    CVirtualExpression* node = GetArgument(slot);
    // An empty slot counts as zero, not as a missing point.
    return node != nullptr ? node->GetAt(index) : Complex(0.0, 0.0);
}

namespace {

constexpr Complex kMissingPoint{kNoValue, kNoValue};

// One marked part is enough: a vector whose imaginary array is shorter gives a valid real part
// with kNoValue beside it. Exact comparison works because the mark is copied, not computed.
bool Missing(Complex z) { return z.real() == kNoValue || z.imag() == kNoValue; }

}  // namespace

// Computes one point without building a result vector, by asking each argument for its own point
// and passing the values to the function. Nested function nodes repeat this, so one call walks
// down the whole tree below the node.
Complex CFunctionalExpression::GetAt(int32_t index) {
    if (!m_function) return ArgumentAt(0, index);
    // A function of a missing point is missing too, not the function of the
    // mark.
    switch (m_argCount) {
        case 0:
            return m_function->PointNone();
        case 1: {
            const Complex a = ArgumentAt(0, index);
            return Missing(a) ? kMissingPoint : m_function->PointOne(a);
        }
        case 2:
            if (!m_function->PointUsesPrevious()) {
                const Complex a = ArgumentAt(0, index);
                const Complex b = ArgumentAt(1, index);
                return Missing(a) || Missing(b) ? kMissingPoint : m_function->PointTwo(a, b);
            }
            // The first point has no predecessor, so it is zero and the arguments are not asked at
            // all.
            if (index <= 0) return {0.0, 0.0};
            {
                // Asked in argument order: some arguments carry running state.
                const Complex y = ArgumentAt(0, index);
                const Complex x = ArgumentAt(1, index);
                // For index 5 the calls ask for y and x at 5, then y and x at 4. Reordering them
                // would change what an argument with running state returns.
                const Complex yPrevious = ArgumentAt(0, index - 1);
                const Complex xPrevious = ArgumentAt(1, index - 1);
                if (Missing(y) || Missing(x) || Missing(yPrevious) || Missing(xPrevious))
                    return kMissingPoint;
                return m_function->PointWithPrevious(y, x, yPrevious, xPrevious);
            }
        case 3: {
            const Complex a = ArgumentAt(0, index);
            const Complex b = ArgumentAt(1, index);
            const Complex c = ArgumentAt(2, index);
            return Missing(a) || Missing(b) || Missing(c) ? kMissingPoint
                                                          : m_function->PointThree(a, b, c);
        }
        default:
            return {0.0, 0.0};
    }
}

// Gives the shortest count among the arguments, where -1 means that an argument sets no limit.
// Counts of 10, -1 and 7 give 7; when no argument has a limit the answer is -1 again. A count of 0
// is a real limit and wins over larger ones.
int32_t CFunctionalExpression::GetSourceCount() const {
    int32_t known = -1;
    for (const auto& arg : m_args) {
        if (!arg) continue;
        const int32_t n = arg->GetSourceCount();
        if (n >= 0 && (known < 0 || n < known)) known = n;
    }
    return known;
}

bool CFunctionalExpression::CanEvaluate() {
    // Without a function the node stands for its first argument, as in GetAt, and an empty slot is
    // accepted.
    if (!m_function) return !m_args[0] || m_args[0]->CanEvaluate();
    // A node that uses all its slots reports that it cannot be evaluated.
    if (m_argCount >= kMaxArguments) return false;
    for (int i = 0; i < m_argCount; ++i) {
        if (!m_args[static_cast<size_t>(i)] || !m_args[static_cast<size_t>(i)]->CanEvaluate())
            return false;
    }
    return true;
}

// Drops the function's own result first, then goes down through the slots in use, so a call on the
// root reaches the whole tree.
void CFunctionalExpression::ReleaseResults() {
    if (m_function) m_function->ReleaseResult();
    for (int i = 0; i < m_argCount; ++i) {
        if (m_args[static_cast<size_t>(i)]) m_args[static_cast<size_t>(i)]->ReleaseResults();
    }
}

bool CFunctionalExpression::UsesPhase() const {
    if (m_function && m_function->UsesPhase()) return true;
    for (int i = 0; i < m_argCount; ++i) {
        if (m_args[static_cast<size_t>(i)] && m_args[static_cast<size_t>(i)]->UsesPhase())
            return true;
    }
    return false;
}

// Copies the tree below this node. The value in m_data is not carried over, so the copy starts
// without one.
CVirtualExpression* CFunctionalExpression::Clone() const {
    auto* copy = new CFunctionalExpression;
    copy->m_result = m_result;
    copy->m_argCount = m_argCount;
    // The function keeps a result of its own, which ReleaseResults drops, so the copy gets a
    // clone; with a shared function, one tree would release or replace the other's result.
    if (m_function) copy->m_function.Reset(m_function->Clone());
    // A node shared by two slots stays shared in the copy.
    std::map<const CVirtualExpression*, CVirtualExpression*> copies;
    for (size_t i = 0; i < m_args.size(); ++i) {
        const CVirtualExpression* arg = m_args[i].Get();
        if (arg == nullptr) continue;
        // The flag is true the first time a node is met; a second slot with the same node reuses
        // that clone. EvaluateArguments compares the slot pointers, so separate clones would be
        // evaluated separately.
        auto [it, fresh] = copies.emplace(arg, nullptr);
        if (fresh) it->second = arg->Clone();
        copy->m_args[i].Reset(it->second);
    }
    return copy;
}

std::string CFunctionalExpression::GetOperandText() {
    if (!m_function || m_argCount == 0) return {};
    auto text = [this](int slot) {
        CVirtualExpression* node = GetArgument(slot);
        return node != nullptr ? node->GetOperandText() : std::string();
    };
    // Each operand is followed by a space. Operands "a" and "b" give "a b ", and a one-argument
    // function around that adds another space at the end.
    if (m_argCount == 1) return text(0) + " ";
    if (m_argCount == 2) return text(0) + " " + text(1) + " ";
    ShowMessage(kOneOrTwoArguments);
    return {};
}

std::string CFunctionalExpression::JoinNames(int16_t run, bool forRun) const {
    if (!m_function) return {};
    auto name = [&](const CVirtualExpression* node, bool useRun) {
        if (node == nullptr) return std::string();
        return useRun ? node->GetNameForRun(run) : node->GetName();
    };
    // The prefix form puts the function's name directly before its first argument, without
    // brackets or further arguments.
    if (m_function->IsPrefixForm()) return m_function->GetName() + name(m_args[0].Get(), false);
    // For run 2, a function F over vectors A and B gives "F(A[2], B[2])". Filled slots after the
    // first are listed whatever the argument count says, and empty ones leave no comma.
    std::string text = m_function->GetName() + "(" + name(m_args[0].Get(), forRun);
    for (size_t i = 1; i < m_args.size(); ++i) {
        if (m_args[i]) text += ", " + name(m_args[i].Get(), forRun);
    }
    return text + ")";
}

std::string CFunctionalExpression::GetName() const { return JoinNames(0, false); }

std::string CFunctionalExpression::GetNameForRun(int16_t run) const { return JoinNames(run, true); }

// The first argument alone gives this count; GetSourceCount is the one that looks for the
// shortest.
int32_t CFunctionalExpression::GetCount() const { return m_args[0] ? m_args[0]->GetCount() : 0; }

// Stores the node without the base class's record: m_result goes at the end and m_data is left
// out, so a node read back has to be evaluated again.
void CFunctionalExpression::Serialize(Archive& ar) {
    GuardRecord(kExpressionCrash, [&] {
        if (ar.IsStoring()) {
            ar << m_argCount;
            ar.WriteShort(m_function ? 1 : 0);
            if (m_function) ar.WriteObject(m_function.Get());
            for (const auto& arg : m_args) {
                // Empty slots are written as 0 too, so a record holds one mark for each slot. The
                // number of slots is thereby part of the record's layout, and changing
                // kMaxArguments would shift what follows.
                ar.WriteShort(arg ? 1 : 0);
                if (arg) ar.WriteObject(arg.Get());
            }
            ar.WriteObject(m_result);
            return;
        }
        const RecordBeingRead reading(this);
        // Read into a local first, so that m_argCount does not take a number that has yet to pass
        // the range test.
        int16_t count = 0;
        ar >> count;
        // The count indexes the argument slots.
        if (count < 0 || count > kMaxArguments)
            ar.Fail("argument count " + std::to_string(count) + " in an expression node");
        m_argCount = count;
        if (ar.ReadShort() != 0) m_function.Reset(ar.ReadObjectAs<CFunction>());
        for (auto& arg : m_args) {
            if (ar.ReadShort() != 0) arg.Reset(ReadCountedLink<CVirtualExpression>(ar));
        }
        m_result = ar.ReadObjectAs<CElementInList>();
    });
}

std::string CFunctionalExpression::GetIndexNameIn(const std::vector<TSignal*>& signals) const {
    // The first argument that yields a name decides, in slot order.
    for (const auto& arg : m_args) {
        if (!arg) continue;
        std::string name = arg->GetIndexNameIn(signals);
        if (!name.empty()) return name;
    }
    return {};
}

// ---- CSimulationVector -------------------------------------------------------------

CSimulationVector::CSimulationVector(int32_t complexFlag) : m_isComplex(complexFlag) {}

CSimulationVector::CSimulationVector(CElementInList* result, const std::string& vectorName,
                                     const std::string& secondName, int32_t complexFlag)
    : m_isComplex(complexFlag), m_vectorName(vectorName), m_secondName(secondName) {
    m_result = result;
    // Appending does nothing without a value object, so an empty one is made here. It has no
    // arrays yet; the first real or imaginary point creates the one it needs.
    m_data.Reset(new CComplexVector);
}

CSimulationVector::CSimulationVector(CGraphDoc* graph, const std::string& vectorName,
                                     const std::string& secondName, int32_t complexFlag)
    : m_isComplex(complexFlag), m_vectorName(vectorName), m_secondName(secondName) {
    m_graph = graph;
    m_data.Reset(new CComplexVector);
}

CVirtualExpression* CSimulationVector::Clone() const {
    // The copy constructor leaves both nodes on one value object, so the copy needs its own next.
    // For a CComplexVector, only arrays that exist at this moment are shared; one created later by
    // an append belongs to that node alone.
    auto* copy = new CSimulationVector(*this);
    // The copy reads the same arrays through a value object of its own.
    copy->m_data.Reset(m_data ? m_data->Clone() : nullptr);
    return copy;
}

std::string CSimulationVector::GetOperandText() {
    const std::string& name = m_vectorName;
    // The length test comes first because name[1] and back() need characters to read. It also
    // turns away "V()", which has nothing between the brackets.
    const bool probe = name.size() >= 4 && name[1] == '(' && name.back() == ')' &&
                       (std::tolower(static_cast<unsigned char>(name[0])) == 'v' ||
                        std::tolower(static_cast<unsigned char>(name[0])) == 'i');
    // For "V(out)" this takes 3 characters from position 2, giving "out". A name of another form,
    // such as "Ic(Q1)", is kept whole. The result is also stored in m_shortName.
    m_shortName = probe ? name.substr(2, name.size() - 3) : name;
    return m_shortName;
}

std::string CSimulationVector::GetNameForRun(int16_t run) const {
    return m_vectorName + "[" + std::to_string(run) + "]";
}

int32_t CSimulationVector::GetSourceCount() const {
    // No value object means no points, hence 0; a scalar answers -1 because it fits any length.
    if (!m_data) return 0;
    if (m_data->IsScalar()) return -1;
    // A point whose imaginary part has not come yet is not whole.
    const int32_t count = m_data->GetCount(), imaginary = m_data->GetImagCount();
    // With 8 real and 7 imaginary points, 7 are whole. An imaginary count of 0 or -1 is taken as
    // purely real data, and the real count stands.
    return imaginary > 0 && imaginary < count ? imaginary : count;
}

Complex CSimulationVector::GetAt(int32_t index) {
    // Marking the real part alone is enough for the function nodes to treat the point as missing.
    return m_data ? m_data->GetAt(index) : Complex(kNoValue, 0.0);
}

// Like the calls after it, this passes the point to the value object and drops it when there is
// none.
void CSimulationVector::SetRealAtGrow(double re, int32_t index) {
    if (m_data) m_data->SetRealAtGrow(re, index);
}
void CSimulationVector::AppendReal(double re) {
    if (m_data) m_data->AppendReal(re);
}
void CSimulationVector::Append(double re, double im) {
    if (m_data) m_data->Append(re, im);
}
void CSimulationVector::SetAtGrow(double re, double im, int32_t index) {
    if (m_data) m_data->SetAtGrow(re, im, index);
}
void CSimulationVector::AppendImag(double im) {
    if (m_data) m_data->AppendImag(im);
}
void CSimulationVector::SetImagAtGrow(double im, int32_t index) {
    if (m_data) m_data->SetImagAtGrow(im, index);
}

void CSimulationVector::Serialize(Archive& ar) {
    GuardRecord("Crashed while serializing data vector document", [&] {
        // The whole record, its own fields too: a signal that holds the node
        // lets go of it when any part of the read fails.
        std::optional<RecordBeingRead> reading;
        // The optional lets the guard exist for reading only and still last to the end of the
        // lambda. Declared inside the if, it would be gone before the fields below are read.
        if (!ar.IsStoring()) reading.emplace(this);
        CVirtualExpression::Serialize(ar);
        if (ar.IsStoring()) {
            ar << m_vectorName << m_secondName << m_isComplex;
        } else {
            ar >> m_vectorName >> m_secondName >> m_isComplex;
        }
    });
}

// ---- CConstantArg -----------------------------------------------------------------

std::string CConstantArg::GetName() const {
    char text[96];
    // 1.5 and -2 give "1.500e+00 + j-2.000e+00": the joining text stays the same and the sign
    // follows the j.
    std::snprintf(text, sizeof text, "%6.3e + j%6.3e", m_re, m_im);
    return text;
}

CVirtualData* CConstantArg::EvaluateFresh() {
    // Each call makes a new scalar and lets go of the one before. The returned pointer belongs to
    // m_cache, so a caller that needs it beyond the next call must hold a reference, as
    // EvaluateArguments does.
    m_cache.Reset(new CComplexScalar(m_re, m_im));
    return m_cache.Get();
}

void CConstantArg::Serialize(Archive& ar) {
    GuardRecord(kExpressionCrash, [&] {
        std::optional<RecordBeingRead> reading;
        if (!ar.IsStoring()) reading.emplace(this);
        CVirtualExpression::Serialize(ar);
        if (ar.IsStoring()) {
            ar << m_re;
            // The imaginary part is in the record from file version 23 on; the reading side tests
            // the same number, and the two must change together.
            if (FileVersionWritten >= 23) ar << m_im;
            return;
        }
        ar >> m_re;
        // Older records carry no imaginary part, so it is set to zero rather than left at what the
        // node held before.
        m_im = 0.0;
        if (FileVersionRead >= 23) ar >> m_im;
    });
}

std::string CSimulationVector::GetIndexNameIn(const std::vector<TSignal*>& signals) const {
    const TSignal* found = nullptr;
    for (const TSignal* s : signals) {
        // Letter case is ignored and the first match wins, so the order of the signals matters
        // when names differ by case alone.
        if (s != nullptr && SameNameNoCase(s->GetName(), m_vectorName)) {
            found = s;
            break;
        }
    }
    // A node without a vector name takes the first signal. That entry may itself be null, which is
    // why the null test comes after this line.
    if (found == nullptr && m_vectorName.empty() && !signals.empty()) found = signals.front();
    if (found == nullptr) return {};
    // An index signal is its own index, so the node's name for it is returned; any other signal
    // names the index it belongs to.
    return found->IsIndex() ? m_vectorName : found->GetIndexName();
}

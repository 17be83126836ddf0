// Result values: the double array's growth, the five value classes, their
// sharing, counting, text and archived records.
#include "results/VirtualData.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/Archive.h"
#include "platform/ScriptedUi.h"
#include "results/RecordBytes.h"
#include "results/RecordGuard.h"
#include "results/ValueMaking.h"

namespace {

TEST(CDoubleArray, GrowthRule) {
    struct Case {
        int32_t size;
        int32_t growBy;
        int32_t capacity;  // afterwards
    };
    // First allocation exact; then the automatic step count/8 kept in 4..1024,
    // or what is needed when the step falls short; shrinking keeps capacity.
    // Any step grows the capacity by an eighth at least.
    const Case cases[] = {{10, -1, 10},   {11, -1, 14},   {15, -1, 18},   {200, -1, 200},
                          {201, -1, 225}, {100, -1, 225}, {226, 50, 275}, {0, -1, 0}};
    // One array runs through all the rows, so each row starts from the capacity the row before it
    // left, and the order matters. From 10, the step 10/8 = 1 is raised to 4 and gives 14; from
    // 200, the step 200/8 = 25 gives 225; then 225 with a step of 50 gives 275. Size 0 differs
    // from the other shrink: the capacity goes to 0 with it.
    CDoubleArray a;
    for (const Case& c : cases) {
        a.SetSize(c.size, c.growBy);
        EXPECT_EQ(a.GetSize(), c.size);
        EXPECT_EQ(a.GetCapacity(), c.capacity) << c.size;
    }
    // A long array doubles, whatever its step.
    CDoubleArray big;
    big.SetSize(20000, 1000);
    // The step of 1000 would give 21000 here; the doubling of 20000 wins over it.
    big.SetSize(20001);
    EXPECT_EQ(big.GetCapacity(), 40000);
    CDoubleArray edge;
    // The capacity before the growth decides on doubling, not the size asked for: one element
    // below the limit, the array still grows by its step, an eighth of its capacity.
    edge.SetSize(CDoubleArray::kDoublingCapacity - 1);
    edge.SetSize(CDoubleArray::kDoublingCapacity);
    EXPECT_EQ(edge.GetCapacity(), CDoubleArray::kDoublingCapacity - 1 + 1023);  // the step
}

// Elements carried to new storage by the growths of an array written point
// by point as a run's results are: a growth carries every element in use.
struct GrowthCount {
    int64_t carried = 0;
    int growths = 0;
    // Must be called directly before a write, with After directly behind it; another write in
    // between would be counted with the wrong size. Without any call the remembered size and
    // capacity are 0, which suits an array that does not exist yet.
    void Before(const CDoubleArray& a) {
        m_capacity = a.GetCapacity();
        m_size = a.GetSize();
    }
    void After(const CDoubleArray& a) {
        // A growth is recognised by the changed capacity alone. The first allocation counts as a
        // growth too, but carries the 0 elements remembered for it.
        if (a.GetCapacity() == m_capacity) return;
        carried += m_size;
        ++growths;
    }

private:
    int32_t m_capacity = 0;
    int32_t m_size = 0;
};

TEST(CDoubleArray, LongGrowthCarriesEachPointAboutTwiceAtMost) {
    // Both ways a result's vectors grow: by index (a run's points) and by
    // appending, each with the steps its writes tune.
    for (const bool byIndex : {true, false}) {
        CRealVector v;
        GrowthCount count;
        const int32_t points = 3000000;
        for (int32_t i = 0; i < points; ++i) {
            // A new vector has no array until its first write, so the first pass has nothing to
            // remember. After the write the array exists and can be dereferenced without a test.
            if (CDoubleArray* a = v.GetRealArray()) count.Before(*a);
            byIndex ? v.SetRealAtGrow(i * 0.5, i) : v.AppendReal(i * 0.5);
            count.After(*v.GetRealArray());
            // Sampled checks of the array read back as written so far.
            if ((i & 0x3FFFF) == 0) {
                // The mask lets through each 262144th point, 12 of the 3000000. Reading at i / 2
                // looks at an element written long before, which later growths have had to carry.
                // Multiples of 0.5 are exact in a double, so plain equality holds.
                ASSERT_EQ(v.GetReal(i / 2), (i / 2) * 0.5) << i;
                ASSERT_EQ(v.GetCount(), i + 1);
            }
        }
        for (int32_t i = 0; i < points; ++i) ASSERT_EQ(v.GetReal(i), i * 0.5) << i;
        // With doubling, the elements carried add up to a geometric series: the last growth
        // carries fewer than all the points, the one before it half of that, and so on, so the sum
        // stays under twice the points. The remaining 0.1 leaves room for the smaller steps taken
        // while the array is short.
        EXPECT_LE(double(count.carried) / points, 2.1) << byIndex;
        EXPECT_LT(count.growths, 100) << byIndex;
    }
}

TEST(CDoubleArray, ElementsAddedByGrowingReadZero) {
    // Sizes on either side of the doubling, so that new storage, kept
    // capacity and storage left by a shrink are all read.
    for (const int32_t size : {50, 5000, 2000000}) {
        CDoubleArray a;
        // Written with gaps: the skipped elements were added by growing.
        for (int32_t i = 0; i < size; i += 3) a.SetAtGrow(i, 1.0 + i);
        // The last index written is the largest multiple of 3 below the size. For 50 that is 48,
        // and 50 - 49 % 3 = 49 elements.
        ASSERT_EQ(a.GetSize(), size - (size - 1) % 3);
        for (int32_t i = 0; i < a.GetSize(); ++i)
            ASSERT_EQ(a.GetAt(i), i % 3 == 0 ? 1.0 + i : 0.0) << size << " at " << i;
        // Growing into the kept capacity.
        const int32_t kept = a.GetCapacity();
        const int32_t grown = a.GetSize();
        // The size goes right up to the capacity, so the elements read next come from spare room
        // that was allocated earlier but not in use.
        a.SetSize(kept);
        for (int32_t i = grown; i < kept; ++i) ASSERT_EQ(a.GetAt(i), 0.0) << size << " at " << i;
        // Shrunk to a half and grown back: the dropped elements come back 0.0.
        a.SetSize(grown / 2);
        EXPECT_EQ(a.GetCapacity(), kept);
        // The upper half still had written values in its storage when it was dropped. They must
        // not reappear, so the expected value is non-zero only below grown / 2.
        a.SetSize(grown);
        for (int32_t i = 0; i < grown; ++i)
            ASSERT_EQ(a.GetAt(i), i < grown / 2 && i % 3 == 0 ? 1.0 + i : 0.0)
                << size << " at " << i;
        // Past the capacity with a single write far out.
        a.SetAtGrow(kept + 10, 5.0);
        // The write needs new storage, which must be zero between the old end and the written
        // element, while elements 0 and 1 show that a written value and a gap were both carried
        // over.
        for (int32_t i = grown; i < kept + 10; ++i)
            ASSERT_EQ(a.GetAt(i), 0.0) << size << " at " << i;
        EXPECT_EQ(a.GetAt(kept + 10), 5.0);
        EXPECT_EQ(a.GetAt(1), 0.0);
        EXPECT_EQ(a.GetAt(0), 1.0);
    }
}

TEST(CDoubleArray, GrowingKeepsValuesAndZeroesNewElements) {
    CDoubleArray a;
    a.SetAtGrow(2, 7.0);
    // Shrinking leaves the 7.0 outside the size but inside the capacity, which is what gives the
    // next line something to clear.
    a.SetSize(1);
    a.SetSize(3);  // within the kept capacity: the old element is zeroed again
    EXPECT_EQ(a.GetAt(2), 0.0);
    // A negative index does not fail and does not extend the array downwards; the write lands on
    // element 0.
    a.SetAtGrow(-5, 1.5);
    a.SetAtGrow(10, 3.0);
    EXPECT_EQ(a.GetAt(0), 1.5);
    EXPECT_EQ(a.GetAt(5), 0.0);
    EXPECT_EQ(a.GetAt(10), 3.0);
    EXPECT_EQ(a.GetAt(11), 0.0);
    // Reads outside the array give 0.0 on either side, so a reader cannot tell a missing element
    // from a stored zero without asking for the size.
    EXPECT_EQ(a.GetAt(-1), 0.0);
    a.SetAt(11, 9.0);  // outside: ignored
    a.SetAt(-1, 9.0);
    EXPECT_EQ(a.GetSize(), 11);
}

TEST(CComplexVector, NewVectorsHaveNoArrays) {
    ScriptedUi ui;
    CComplexVector c;
    CRealVector r;
    // Both kinds are read through the base type, so the same answers are asked of each. The flag
    // is where they differ, and it is checked after the loop.
    for (CComplexVector* v : {&c, static_cast<CComplexVector*>(&r)}) {
        EXPECT_EQ(v->GetCount(), 0);
        EXPECT_EQ(v->GetReal(0), kNoValue);
        EXPECT_EQ(v->GetAt(0), Complex(kNoValue, 0.0));
        // A count of -1 means that there is no array at all, which is different from the 0 of an
        // array that has been emptied.
        EXPECT_EQ(v->GetRealCount(), -1);
        EXPECT_EQ(v->GetImagCount(), -1);
    }
    EXPECT_TRUE(c.IsComplexFlag());
    EXPECT_FALSE(r.IsComplexFlag());
    EXPECT_TRUE(ui.Texts().empty());
}

TEST(CComplexVector, SizedConstructors) {
    struct Case {
        int32_t realCount, imagCount;
        int32_t realSize, imagSize;  // -1: no array
    };
    // When both counts are non-zero, both arrays take the larger one: 2 and 5 give 5 and 5. A
    // count of 0 leaves its array out altogether.
    const Case cases[] = {{3, 0, 3, -1}, {0, 3, -1, 3}, {2, 5, 5, 5}, {0, 0, -1, -1}};
    for (const Case& c : cases) {
        CComplexVector v(c.realCount, c.imagCount);
        EXPECT_EQ(v.GetRealCount(), c.realSize) << c.realCount << "," << c.imagCount;
        EXPECT_EQ(v.GetImagCount(), c.imagSize) << c.realCount << "," << c.imagCount;
    }
    // A negative count is taken as no elements. The form with one count makes both arrays for a
    // complex vector, but the real array alone for a real one.
    EXPECT_EQ(CComplexVector(-2).GetCount(), 0);
    EXPECT_EQ(CComplexVector(4).GetImagCount(), 4);
    EXPECT_EQ(CRealVector(4).GetCount(), 4);
    EXPECT_EQ(CRealVector(4).GetImagCount(), -1);
}

TEST(CComplexVector, ReadsPastTheEnd) {
    ScriptedUi ui;
    CComplexVector v(5);
    for (int i = 0; i < 5; ++i) v.SetAt(i, 10.0 + i, 20.0 + i);
    // A real read outside the range, on either side, repeats the last element, here 10.0 + 4. The
    // imaginary read below gives 0.0 instead, so the two parts do not follow one rule.
    EXPECT_EQ(v.GetReal(9), 14.0);
    EXPECT_EQ(v.GetReal(-3), 14.0);
    EXPECT_EQ(v.GetImag(7), 0.0);
    // Reading a whole point has its own answers: past the end both parts are kNoValue, while a
    // negative index gives zero.
    EXPECT_EQ(v.GetAt(7), Complex(kNoValue, kNoValue));
    EXPECT_EQ(v.GetAt(-1), Complex(0.0, 0.0));
    EXPECT_EQ(v.GetImag(4), 24.0);

    // Only an imaginary part: the count is the imaginary array's and a
    // real read says so.
    CComplexVector imagOnly(0, 2);
    EXPECT_EQ(imagOnly.GetCount(), 2);
    // The missing real part reads 0.0 and raises a message, unlike a vector without either array,
    // which reads kNoValue and stays silent.
    EXPECT_EQ(imagOnly.GetReal(1), 0.0);
    EXPECT_EQ(ui.Texts(),
              std::vector<std::string>{"No Real part of vector in CComplexVector::GetReal"});
}

TEST(CComplexVector, ScalarFormReadsTheScalarParts) {
    CRealVector v;
    v.AppendReal(1.0);
    v.SetValue(3.0, 4.0);
    v.SetCount(7);
    // The flag is only ever 0 in a loaded record; a clone of one is built here.
    ScriptedUi ui;
    RecordBytes bytes;
    // The first flag is 0 here, which makes the loaded vector report itself as a scalar. The two
    // zero words stand where the arrays would follow.
    bytes.Value("CComplexVector", 0, 1).Word(0).Word(0);
    Archive in(bytes.Bytes());
    std::unique_ptr<CComplexVector> s(in.ReadObjectAs<CComplexVector>());
    s->SetScalar(3.0, -2.0);
    EXPECT_TRUE(s->IsScalar());
    // In scalar form the index plays no part, so even 99 gives the stored parts although the
    // object has no elements.
    EXPECT_EQ(s->GetAt(99), Complex(3.0, -2.0));
    EXPECT_EQ(s->GetReal(99), 3.0);
    EXPECT_EQ(s->GetImag(99), -2.0);
    EXPECT_TRUE(s->HasImaginary());
    EXPECT_EQ(s->GetText(), "3.000000e+00 + j-2.000000e+00");
    EXPECT_EQ(s->GetImagCount(), -1);
    // This vector was never in scalar form: its scalar parts are kept beside the array and can be
    // read back, while the count comes from the one element appended, not from the 7 set above.
    EXPECT_EQ(v.GetScalar(), Complex(3.0, 4.0));
    EXPECT_EQ(v.GetCount(), 1);  // the stored count is not reported
}

TEST(CComplexVector, GrowStepTunedAtThresholds) {
    struct Case {
        const char* write;
        int32_t before;  // elements before the write
        int32_t step;    // grow step afterwards
    };
    // The two ways of writing have different steps: at 15 elements a write by index already sets a
    // step, while an append still leaves 0, the automatic one. The imaginary rows repeat figures
    // of the real ones, since both parts are tuned alike.
    const Case cases[] = {{"index", 14, 0},    {"index", 15, 15},     {"index", 100, 75},
                          {"index", 500, 350}, {"index", 2000, 1000}, {"append", 15, 0},
                          {"append", 100, 75}, {"append", 1000, 300}, {"imag", 100, 75},
                          {"imag", 1000, 300}, {"imagIndex", 100, 75}};
    for (const Case& c : cases) {
        CComplexVector v;
        const std::string write = c.write;
        // Both imaginary kinds of write begin with this word, so it chooses the array for filling,
        // resetting and checking; the full word then picks the one write under test.
        const bool imag = write.starts_with("imag");
        for (int32_t i = 0; i < c.before; ++i) imag ? v.AppendImag(i) : v.AppendReal(i);
        // Appends up to the threshold tune on the way; start from automatic.
        (imag ? v.GetImagArray() : v.GetRealArray())->SetSize(c.before, 0);
        if (write == "index") v.SetRealAtGrow(42.0, c.before);
        if (write == "append") v.AppendReal(42.0);
        if (write == "imag") v.AppendImag(42.0);
        if (write == "imagIndex") v.SetImagAtGrow(42.0, c.before);
        CDoubleArray* array = imag ? v.GetImagArray() : v.GetRealArray();
        EXPECT_EQ(array->GetGrowStep(), c.step) << c.write << " " << c.before;
        EXPECT_EQ(array->GetSize(), c.before + 1);
        EXPECT_EQ(array->GetAt(c.before), 42.0);
    }
}

TEST(CComplexVector, GrowingWrites) {
    CComplexVector v;
    v.SetRealAtGrow(5.0, -4);
    EXPECT_EQ(v.GetCount(), 1);
    EXPECT_EQ(v.GetReal(0), 5.0);
    // The real part goes to index 1, but the imaginary array is only created here, so its first
    // element is index 0. The two parts of one append therefore end up at different points unless
    // both arrays were equally long before.
    v.Append(1.0, 2.0);
    v.SetAtGrow(3.0, 4.0, 3);
    EXPECT_EQ(v.GetRealCount(), 4);
    EXPECT_EQ(v.GetImagCount(), 4);
    EXPECT_EQ(v.GetAt(1), Complex(1.0, 0.0));  // the first imaginary append lands at 0
    EXPECT_EQ(v.GetAt(0), Complex(5.0, 2.0));
    EXPECT_EQ(v.GetAt(3), Complex(3.0, 4.0));
    v.RemoveAll();
    // The arrays stay in place with no elements, so the counts are 0 and not -1.
    EXPECT_EQ(v.GetRealCount(), 0);
    EXPECT_EQ(v.GetImagCount(), 0);

    CRealVector r(2);
    // A real vector accepts an imaginary append and gets an imaginary array for it, which the
    // emptying below then leaves alone.
    r.AppendImag(1.0);
    r.RemoveAll();
    EXPECT_EQ(r.GetRealCount(), 0);
    EXPECT_EQ(r.GetImagCount(), 1);  // a real vector empties its real part only
}

TEST(CComplexVector, NonGrowingWrites) {
    CRealVector r(2);
    r.SetAt(0, 1.0, 2.0);  // needs both arrays
    // Without an imaginary array the write is dropped as a whole; not even the real part is
    // stored. StoreAt below writes the parts it has an array for.
    EXPECT_EQ(r.GetReal(0), 0.0);
    r.StoreAt(0, 1.0, 2.0);
    EXPECT_EQ(r.GetAt(0), Complex(1.0, 0.0));
    r.SetRealAt(5, 9.0);  // outside: ignored
    // Writes that do not grow do not create a missing array either, so the imaginary count stays
    // -1.
    r.SetImagAt(0, 9.0);
    EXPECT_EQ(r.GetCount(), 2);
    EXPECT_EQ(r.GetImagCount(), -1);

    CComplexVector c(2);
    c.StoreAt(1, 3.0, 4.0);
    EXPECT_EQ(c.GetAt(1), Complex(3.0, 4.0));
    c.SetImagAt(0, -1.0);
    c.SetRealAt(0, -2.0);
    EXPECT_EQ(c.GetAt(0), Complex(-2.0, -1.0));
}

TEST(CComplexVector, HasImaginaryRecomputesTheFlag) {
    CComplexVector v(3);
    // The array exists but holds zeros, so the answer is false. The order of the two calls
    // matters: a new complex vector has its flag set, and it is this call that clears it.
    EXPECT_FALSE(v.HasImaginary());
    EXPECT_FALSE(v.IsComplexFlag());
    v.SetImagAt(2, 0.5);
    EXPECT_TRUE(v.HasImaginary());
    EXPECT_TRUE(v.IsComplexFlag());
    CComplexVector none(3, 0);
    EXPECT_FALSE(none.HasImaginary());
}

TEST(CComplexVector, CloneSharesTheArrays) {
    auto* original = new CComplexVector(3);
    // A new object starts at count 0. Taking one reference lets the single Release further down
    // delete the original while the copy is still in use.
    original->AddRef();
    original->SetValue(1.0, 2.0);
    CVirtualData* copy = original->Clone();
    EXPECT_EQ(copy->GetRefCount(), 0);
    EXPECT_STREQ(copy->GetClassRecord()->name, "CComplexVector");
    // Each vector holds one reference to the shared array, which is why the array survives the end
    // of either of them.
    EXPECT_EQ(original->GetRealArray()->GetRefCount(), 2);
    copy->SetRealAt(1, 7.0);
    EXPECT_EQ(original->GetReal(1), 7.0);
    // The scalar parts were copied along with the vector, not only the arrays.
    EXPECT_EQ(copy->GetScalar(), Complex(1.0, 2.0));
    original->Release();  // the arrays live on in the copy
    EXPECT_EQ(copy->GetReal(1), 7.0);
    // The copy's count is still 0, and a release at 0 deletes just as one at 1 does. Nothing may
    // use the copy after this.
    copy->Release();

    CRealVector r(1);
    // The clone has count 0 and no other holder, so a plain owning pointer can delete it without
    // going through the count.
    std::unique_ptr<CVirtualData> rc(r.Clone());
    EXPECT_STREQ(rc->GetClassRecord()->name, "CRealVector");
    EXPECT_FALSE(rc->IsComplexFlag());
}

TEST(CVirtualData, ReleaseAtCountZeroOrOneDeletes) {
    EXPECT_EQ(DeathsOnFirstRelease<CRealScalar>(), 1);
    Ref<CVirtualData> first = RealScalar(1);
    CVirtualData* shared = first.Get();
    {
        Ref<CVirtualData> second = first;
        EXPECT_EQ(shared->GetRefCount(), 2);
    }
    EXPECT_EQ(shared->GetRefCount(), 1);
    // The object has a single reference here. Dropping the old reference before taking the new one
    // would delete the object that is being assigned.
    first.Reset(shared);  // resetting to what is held keeps it
    EXPECT_EQ(shared->GetRefCount(), 1);
}

TEST(CVirtualData, CountStopsAtItsWidth) {
    CRealScalar s;
    for (int i = 0; i < 32767; ++i) s.AddRef();
    // The limit is the largest signed 16-bit number. The call throws before changing the count,
    // which would otherwise wrap to a negative value and upset later releases.
    EXPECT_THROW(s.AddRef(), std::overflow_error);
    EXPECT_EQ(s.GetRefCount(), 32767);
}

TEST(CVirtualData, CommonCount) {
    CRealVector ten(10), seven(7);
    CRealScalar s;
    CComplexScalar c;
    struct Case {
        const CVirtualData& a;
        const CVirtualData& b;
        int32_t expected;
    };
    // A scalar has no count of its own and takes that of its partner; two vectors meet at the
    // shorter one, 10 and 7 giving 7 in either order. Two scalars leave -1, so a caller must be
    // ready for a negative result.
    const Case cases[] = {{ten, s, 10},    {s, ten, 10}, {ten, seven, 7},
                          {seven, ten, 7}, {s, c, -1},   {ten, ten, 10}};
    for (const Case& k : cases) EXPECT_EQ(CommonCount(k.a, k.b), k.expected);
}

TEST(CVirtualData, BaseAndScalarAnswers) {
    CVirtualData base;
    base.SetCount(4);
    EXPECT_EQ(base.GetCount(), 4);
    EXPECT_EQ(base.GetAt(0), Complex(-1.0, -1.0));
    EXPECT_EQ(base.GetReal(0), -1.0);
    EXPECT_EQ(base.GetText(), "INVALID RESULT FROM GET TEXT");
    // The base class cannot copy itself and answers null, so code cloning through the base type
    // has to reckon with that.
    EXPECT_EQ(base.Clone(), nullptr);
    EXPECT_TRUE(base.IsScalar());

    CComplexScalar c(3.0, -4.0);
    EXPECT_EQ(c.GetAt(12), Complex(3.0, -4.0));
    // A scalar reports -1, not 1; this is how it can be told from a vector with one element.
    EXPECT_EQ(c.GetCount(), -1);
    EXPECT_EQ(c.GetValue(), Complex(3.0, -4.0));
    EXPECT_TRUE(c.HasImaginary());
    EXPECT_EQ(c.GetTextAt(0), "INVALID RESULT FROM GET TEXT");
    CRealScalar r;
    EXPECT_FALSE(r.IsComplexFlag());
    EXPECT_TRUE(r.IsScalar());
    EXPECT_TRUE(r.IsScalarClass());
    EXPECT_FALSE(CRealVector().IsScalarClass());
    // GetValue is answered by scalars. On a vector it gives the base class's -1, -1, and the parts
    // set with SetValue are read with GetScalar instead.
    EXPECT_EQ(CComplexVector().GetValue(), Complex(-1.0, -1.0));
}

TEST(CVirtualData, Text) {
    CComplexVector c(2);
    c.SetAt(0, 1.0, 0.5);
    c.SetAt(1, -2.0, 0.0);
    CRealVector r(2);
    r.SetRealAt(1, 1e-300);
    struct Case {
        const CVirtualData& value;
        std::string text;
    };
    // The rows bind temporaries to a reference member. In this brace form the language keeps them
    // alive as long as the table; giving Case a constructor would leave the references dangling. A
    // scalar leaves out a zero imaginary part, while a vector writes out the array it has even
    // when its elements are zero.
    const Case cases[] = {
        {CRealScalar(2.5), "2.500000e+00"},
        {CComplexScalar(2.5, 0.0), "2.500000e+00"},
        {CComplexScalar(2.5, -1.0), "2.500000e+00 + j-1.000000e+00"},
        {c, "[ 1.000000e+00 -2.000000e+00] + j[ 5.000000e-01 0.000000e+00]"},
        {CComplexVector(0, 1), "j[ 0.000000e+00]"},
        {r, "[ 0.000000e+00 1.000000e-300]"},
        {CRealVector(), ""},
        {CComplexVector(), ""},
    };
    for (const Case& k : cases) EXPECT_EQ(k.value.GetText(), k.text);
}

// ---- records ------------------------------------------------------------------

std::vector<uint8_t> Store(const Persistent& value) {
    Archive out;
    out.WriteObject(&value);
    return out.Bytes();
}

template <class T>
Ref<T> Load(const std::vector<uint8_t>& bytes) {
    Archive in(bytes);
    Ref<T> loaded(in.ReadObjectAs<T>());
    // Reading must use up the whole record. Bytes left over mean that the loader and the record
    // disagree on the layout, even if the values look right.
    EXPECT_TRUE(in.AtEnd());
    return loaded;
}

TEST(ValueRecords, ExactBytes) {
    CComplexVector c(1);
    c.SetAt(0, 1.5, -2.0);
    CRealVector r(2);
    r.SetRealAt(0, 4.0);
    r.SetCount(9);  // the stored count travels
    CComplexVector empty;
    CVirtualData base;
    base.SetCount(5);
    struct Case {
        const CVirtualData& value;
        RecordBytes bytes;
    };
    // In the third row the second array follows an array already written to the same archive, so
    // its class is not spelled out again: the word 0x8003 takes the place of the class name, and
    // then come the count 1 and the element.
    const Case cases[] = {
        {CRealScalar(2.5), RecordBytes().Value("CRealScalar", 0, 0).Double(2.5).Double(0.0)},
        {CComplexScalar(1.0, -1.0),
         RecordBytes().Value("CComplexScalar", 0, 1).Double(1.0).Double(-1.0)},
        {c, RecordBytes()
                .Vector("CComplexVector", 1, true, true)
                .Array(1)
                .Double(1.5)
                .Word(0x8003)
                .Word(1)
                .Double(-2.0)},
        {r,
         RecordBytes().Vector("CRealVector", 0, true, false, 9).Array(2).Double(4.0).Double(0.0)},
        {empty, RecordBytes().Vector("CComplexVector", 1, false, false)},
        {base, RecordBytes().Value("CVirtualData", 0, 0, 5)},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(Store(k.value), k.bytes.Bytes()) << k.value.GetClassRecord()->name;
        Ref<CVirtualData> back = Load<CVirtualData>(k.bytes);
        // A loaded real vector reports itself complex until asked again.
        if (back->GetClassRecord() != Z9_CLASS(CRealVector)) {
            EXPECT_EQ(Store(*back), k.bytes.Bytes()) << k.value.GetClassRecord()->name;
        }
        EXPECT_EQ(back->GetText(), k.value.GetText());
        EXPECT_EQ(back->GetCount(), k.value.GetCount());
    }
}

TEST(ValueRecords, LongArrayUsesTheWideCount) {
    CRealVector v(0xFFFF);
    v.SetRealAt(0xFFFE, 3.0);
    const std::vector<uint8_t> bytes = Store(v);
    // 0xFFFF in the short count announces a 32-bit count behind it, so an array of exactly 0xFFFF
    // elements is the first that needs the long form.
    const RecordBytes head =
        RecordBytes().Vector("CRealVector", 0, true, false).Array(0xFFFF).Long(0xFFFF);
    // Each element takes 8 bytes after the head. The length has to be settled first, since the
    // comparison below reads as many bytes as the head has, without looking at the end of the
    // stored ones.
    ASSERT_EQ(bytes.size(), head.Bytes().size() + 0xFFFF * 8);
    EXPECT_TRUE(std::equal(head.Bytes().begin(), head.Bytes().end(), bytes.begin()));
    Ref<CRealVector> back = Load<CRealVector>(bytes);
    EXPECT_EQ(back->GetCount(), 0xFFFF);
    EXPECT_EQ(back->GetReal(0xFFFE), 3.0);
}

TEST(ValueRecords, GrownArrayStoresItsElementsOnly) {
    // Vectors grown point by point keep spare capacity; a shrink keeps it
    // too. The record holds the elements in use, nothing of the rest.
    struct Case {
        int32_t written;
        int32_t kept;  // the size after a shrink (the written count when none)
    };
    // 65534 is the longest array the short count can carry. That row grows beyond it and shrinks
    // back, so the form must follow the present size, not the largest one reached.
    const Case cases[] = {{20, 20}, {70000, 70000}, {70000, 65534}, {300000, 1}};
    for (const Case& c : cases) {
        CRealVector v;
        for (int32_t i = 0; i < c.written; ++i) v.SetRealAtGrow(1.0 / (i + 1), i);
        v.GetRealArray()->SetSize(c.kept);
        // Without spare capacity the row would prove nothing, so this is a condition of the test
        // rather than a result.
        ASSERT_GT(v.GetRealArray()->GetCapacity(), c.kept) << c.written;
        RecordBytes expected = RecordBytes().Vector("CRealVector", 0, true, false);
        if (c.kept < 0xFFFF) {
            expected.Array(static_cast<uint16_t>(c.kept));
        } else {
            expected.Array(0xFFFF).Long(c.kept);
        }
        for (int32_t i = 0; i < c.kept; ++i) expected.Double(1.0 / (i + 1));
        const std::vector<uint8_t> bytes = Store(v);
        EXPECT_EQ(bytes, expected.Bytes()) << c.written << " " << c.kept;
        // Loaded and stored again: the same bytes.
        Ref<CRealVector> back = Load<CRealVector>(bytes);
        EXPECT_EQ(back->GetCount(), c.kept);
        back->HasImaginary();  // a loaded real vector is complex until asked
        EXPECT_EQ(Store(*back), bytes) << c.written << " " << c.kept;
    }
}

TEST(ValueRecords, LoadedRealVectorIsComplexUntilAsked) {
    CRealVector r(2);
    r.SetRealAt(1, 1.0);
    Ref<CRealVector> back = Load<CRealVector>(Store(r));
    EXPECT_TRUE(back->IsComplexFlag());
    EXPECT_FALSE(back->HasImaginary());
    EXPECT_FALSE(back->IsComplexFlag());
}

TEST(ValueRecords, SharedArrayIsLoadedOnceAndHeldTwice) {
    CComplexVector a(2);
    a.SetAt(1, 5.0, 6.0);
    Ref<CComplexVector> b(static_cast<CComplexVector*>(a.Clone()));
    // Both vectors have to go through one archive. It is within an archive that a repeated object
    // is recognised; stored separately, each vector would come back with an array of its own.
    Archive out;
    out.WriteObject(&a);
    out.WriteObject(b.Get());
    Archive in(out.Bytes());
    Ref<CComplexVector> a2(in.ReadObjectAs<CComplexVector>());
    Ref<CComplexVector> b2(in.ReadObjectAs<CComplexVector>());
    EXPECT_EQ(a2->GetRealArray(), b2->GetRealArray());
    EXPECT_EQ(a2->GetRealArray()->GetRefCount(), 2);
    b2->SetRealAt(0, 8.0);
    EXPECT_EQ(a2->GetReal(0), 8.0);
}

TEST(ValueRecords, DamagedRecordsFailWithOneMessage) {
    struct Case {
        const char* what;
        RecordBytes bytes;
        const char* message;
    };
    // The message names the layer in which reading failed: the scalar's own parts, the part common
    // to all values, or the arrays. The huge count asks for about 16 GiB with a single element
    // behind it and has to end in the same orderly failure. In the last row the inner record is
    // complete, and it is its class that makes it unfit as an array.
    const Case cases[] = {
        {"scalar cut in its parts", RecordBytes().Value("CRealScalar", 0, 0).Double(2.5),
         "Crashed while serializing complex scalar"},
        {"base part cut", RecordBytes().NewClass("CComplexScalar").Long(0).Long(1),
         "Crashed while serializing virtual data"},
        {"array count past the end",
         RecordBytes()
             .Vector("CRealVector", 0, true, false)
             .Array(0xFFFF)
             .Long(0x7FFFFFF0)
             .Double(1.0),
         "Crashed while serializing data vector document"},
        {"array elements cut",
         RecordBytes().Vector("CRealVector", 0, true, false).Array(3).Double(1.0),
         "Crashed while serializing data vector document"},
        {"second array missing",
         RecordBytes().Vector("CComplexVector", 1, true, true).Array(1).Double(1.5),
         "Crashed while serializing data vector document"},
        {"array of another class",
         RecordBytes()
             .Vector("CComplexVector", 1, true, false)
             .Value("CRealScalar", 0, 0)
             .Double(0)
             .Double(0),
         "Crashed while serializing data vector document"},
    };
    for (const Case& k : cases) {
        // A fresh one for each row, so the texts compared below belong to that row alone. The
        // comparison with a list of one also shows that no outer layer adds a second message.
        ScriptedUi ui;
        Archive in(k.bytes.Bytes());
        EXPECT_THROW(in.ReadObjectAs<CVirtualData>(), ArchiveError) << k.what;
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{k.message}) << k.what;
    }
}

}  // namespace

#pragma once
// Result values: the real and complex scalars and vectors that result
// vectors, expression nodes and calculator functions hand to each other.
// Every class answers the whole set of operations; one that makes no sense
// for a class answers a fixed neutral value instead of failing.
#include <complex>
#include <cstdint>
#include <string>

#include "platform/Archive.h"
#include "results/DoubleArray.h"
#include "results/RefCounted.h"

using Complex = std::complex<double>;

// A point the engine did not deliver; also what vector reads past the end
// give. Range scans skip it.
inline constexpr double kNoValue = -99999.0;
// A point a calculator function cannot define (logarithm of a non-positive
// value, decibel of a zero magnitude, zero divisor). Range scans skip it.
inline constexpr double kUndefined = -999.0;

class CVirtualData : public Persistent, public CRefCounted16 {
    Z9_DECLARE_SERIAL(CVirtualData)

public:
    CVirtualData() = default;
    CVirtualData(const CVirtualData&) = default;
    CVirtualData& operator=(const CVirtualData&) = delete;

    virtual void RemoveAll() {}
    // A new object of the same class with count 0, or null.
    virtual CVirtualData* Clone() const { return nullptr; }
    virtual bool IsScalar() const { return m_isVector == 0; }
    virtual bool HasImaginary() { return m_isComplex != 0; }
    virtual void SetAt(int32_t, double, double) {}
    virtual void StoreAt(int32_t, double, double) {}
    virtual void SetRealAt(int32_t, double) {}
    virtual void SetImagAt(int32_t, double) {}
    virtual void SetScalarReal(double) {}
    virtual void SetScalarImag(double) {}
    virtual void SetScalar(double, double) {}
    virtual void SetValue(double, double) {}
    virtual std::string GetTextAt(int32_t) const;
    virtual std::string GetText() const;
    virtual double GetScalarReal() const { return -1.0; }
    virtual double GetScalarImag() const { return -1.0; }
    virtual Complex GetScalar() const { return {-1.0, -1.0}; }
    virtual Complex GetAt(int32_t) const { return {-1.0, -1.0}; }
    virtual double GetReal(int32_t) const { return -1.0; }
    virtual double GetImag(int32_t) const { return -1.0; }
    virtual Complex GetValue() const { return {-1.0, -1.0}; }
    virtual int32_t GetCount() const { return m_count; }
    virtual void SetCount(int32_t n) { m_count = n; }
    virtual int32_t GetImagCount() const { return 0; }
    virtual void SetRealAtGrow(double, int32_t) {}
    virtual void AppendReal(double) {}
    virtual void Append(double, double) {}
    virtual void SetAtGrow(double, double, int32_t) {}
    virtual void AppendImag(double) {}
    virtual void SetImagAtGrow(double, int32_t) {}

    void Serialize(Archive& ar) override;

    bool IsVectorFlag() const { return m_isVector != 0; }
    bool IsComplexFlag() const { return m_isComplex != 0; }
    // The class name is what tells a scalar argument from a vector one.
    bool IsScalarClass() const;

protected:
    int32_t m_count = 0;
    int32_t m_isVector = 0;
    int32_t m_isComplex = 0;
};

// The count a two-operand operation runs to: the shorter of two vectors, the
// vector's for a vector and a scalar, -1 for two scalars.
int32_t CommonCount(const CVirtualData& a, const CVirtualData& b);

class CComplexVector : public CVirtualData {
    Z9_DECLARE_SERIAL(CComplexVector)

public:
    // No arrays.
    CComplexVector();
    // Real and imaginary arrays of max(n, 0) zeros each.
    explicit CComplexVector(int32_t n);
    // max(realCount, imagCount, 1) zeros in each array whose count is at
    // least 1; no array for the other.
    CComplexVector(int32_t realCount, int32_t imagCount);
    // Shares both arrays.
    CComplexVector(const CComplexVector& other) = default;
    ~CComplexVector() override = default;

    void RemoveAll() override;
    CVirtualData* Clone() const override { return new CComplexVector(*this); }
    bool HasImaginary() override;
    void SetAt(int32_t index, double re, double im) override;
    void StoreAt(int32_t index, double re, double im) override;
    void SetRealAt(int32_t index, double re) override;
    void SetImagAt(int32_t index, double im) override;
    void SetScalarReal(double re) override { m_scalarRe = re; }
    void SetScalarImag(double im) override { m_scalarIm = im; }
    void SetScalar(double re, double im) override { SetValue(re, im); }
    void SetValue(double re, double im) override {
        m_scalarRe = re;
        m_scalarIm = im;
    }
    std::string GetText() const override;
    double GetScalarReal() const override { return m_scalarRe; }
    double GetScalarImag() const override { return m_scalarIm; }
    Complex GetScalar() const override { return {m_scalarRe, m_scalarIm}; }
    Complex GetAt(int32_t index) const override;
    double GetReal(int32_t index) const override;
    double GetImag(int32_t index) const override;
    int32_t GetCount() const override;
    int32_t GetImagCount() const override;
    void SetRealAtGrow(double re, int32_t index) override;
    void AppendReal(double re) override;
    void Append(double re, double im) override;
    void SetAtGrow(double re, double im, int32_t index) override;
    void AppendImag(double im) override;
    void SetImagAtGrow(double im, int32_t index) override;
    virtual int32_t GetRealCount() const;

    void Serialize(Archive& ar) override;

    CDoubleArray* GetRealArray() const { return m_real.Get(); }
    CDoubleArray* GetImagArray() const { return m_imag.Get(); }
    // Holds the given arrays (either may be null) in place of its own.
    void ShareArrays(CDoubleArray* real, CDoubleArray* imag);
    bool ListsImaginary() const { return m_listImaginary != 0; }

protected:
    std::string ListText() const;
    CDoubleArray& RealForGrowth();
    CDoubleArray& ImagForGrowth();

    Ref<CDoubleArray> m_real;
    Ref<CDoubleArray> m_imag;
    double m_scalarRe = 0.0;
    double m_scalarIm = 0.0;
    // Whether the text of a complex vector lists its imaginary parts as well.
    int32_t m_listImaginary = 1;
};

class CRealVector : public CComplexVector {
    Z9_DECLARE_SERIAL(CRealVector)

public:
    // No arrays, complex flag 0.
    CRealVector();
    // A real array of n zeros when n is at least 1; never an imaginary array.
    explicit CRealVector(int32_t n);
    CRealVector(const CRealVector& other) = default;

    void RemoveAll() override;
    CVirtualData* Clone() const override { return new CRealVector(*this); }
    std::string GetText() const override;
    int32_t GetCount() const override;
};

class CComplexScalar : public CVirtualData {
    Z9_DECLARE_SERIAL(CComplexScalar)

public:
    CComplexScalar();
    CComplexScalar(double re, double im);
    CComplexScalar(const CComplexScalar& other) = default;

    CVirtualData* Clone() const override { return new CComplexScalar(*this); }
    bool IsScalar() const override { return true; }
    bool HasImaginary() override { return m_im != 0.0; }
    void SetScalarReal(double re) override { m_re = re; }
    void SetScalarImag(double im) override { m_im = im; }
    void SetScalar(double re, double im) override { SetValue(re, im); }
    void SetValue(double re, double im) override {
        m_re = re;
        m_im = im;
    }
    std::string GetText() const override;
    double GetScalarReal() const override { return m_re; }
    double GetScalarImag() const override { return m_im; }
    Complex GetScalar() const override { return {m_re, m_im}; }
    Complex GetAt(int32_t) const override { return {m_re, m_im}; }
    double GetReal(int32_t) const override { return m_re; }
    double GetImag(int32_t) const override { return m_im; }
    Complex GetValue() const override { return {m_re, m_im}; }
    int32_t GetCount() const override { return -1; }
    int32_t GetImagCount() const override { return -1; }

    void Serialize(Archive& ar) override;

protected:
    double m_re = 0.0;
    double m_im = 0.0;
};

class CRealScalar : public CComplexScalar {
    Z9_DECLARE_SERIAL(CRealScalar)

public:
    CRealScalar();
    explicit CRealScalar(double re);
    CRealScalar(const CRealScalar& other) = default;

    CVirtualData* Clone() const override { return new CRealScalar(*this); }
    std::string GetText() const override;
};

// "%e" of the C library.
std::string FormatE(double value);

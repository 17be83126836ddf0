#pragma once
// One typed parameter value: the text the user typed beside the value parsed
// from it, whether it was specified at all, the Monte Carlo tolerances the
// deck writes after it, and the value as a count of 0.1 ns ticks for the
// digital simulator.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/Archive.h"
#include "platform/RecycledBlocks.h"

class CCktDoc;
struct ScaledValue;

// The kind of a value; the low nine bits of the 16-bit type select it.
enum ValueType : uint16_t {
    kValueBool = 1,
    kValueInteger = 2,
    kValueReal = 4,
    kValueArray = 8,
    kValueDualArray = 16,
    kValueString = 32,
    kValueOldString = 64,  // strings of older files; parsing turns them into 32
    kValueTextFile = 128,
    kValueLetterCode = 256,
};

// The directory where simulation data files are written (set by the
// simulation options); text-file parameter values are written there.
inline std::string SimulationDataDirectory;

// Moves at every change of any value's ticks or specified flag: what holds
// ticks worked out from values (a digital pin's delays) works them out
// again once it moved.
inline std::atomic<uint64_t> ValueTimingEpoch{1};

// A value's ticks or specified flag: a plain number whose every change moves
// ValueTimingEpoch. Made with a value, it moves nothing: no one can hold
// ticks of a value not yet made.
class TimingWord {
public:
    constexpr TimingWord(int32_t word) : m_word(word) {}
    TimingWord(const TimingWord&) = default;
    TimingWord& operator=(const TimingWord& other) { return *this = other.m_word; }
    TimingWord& operator=(int32_t word) {
        if (word != m_word) {
            m_word = word;
            ValueTimingEpoch.fetch_add(1, std::memory_order_relaxed);
        }
        return *this;
    }
    operator int32_t() const { return m_word; }

private:
    int32_t m_word;
};

class CValue : public Persistent {
    Z9_DECLARE_SERIAL(CValue)

public:
    Z9_RECYCLED_ALLOCATION(CValue)
    // An unspecified real: value 0, empty texts, groups and parameter
    // number -1, ticks -1.
    CValue();
    CValue(short type, short paramNumber);
    CValue(const char* text, short type, short paramNumber);
    // Copying takes every member but the template byte.
    CValue(const CValue& other);
    CValue& operator=(const CValue& other);
    void CopyFrom(const CValue& other);
    // Value, text, specified flag, parameter number and tolerances; this
    // value's type and ticks stay.
    void CopyValueKeepType(const CValue& other);
    ~CValue() override;

    // --- setting from text -------------------------------------------------
    // Clears value and ticks, trims a real's text, then parses by kind.
    void Parse(const char* text);
    // As Parse, but the value is not cleared first and nothing is trimmed.
    void ParseCString(const std::string& text);
    void ParseBool(const char* text);
    int64_t ParseInteger(const char* text);
    int64_t ParseIntegerCString(const std::string& text);
    int64_t ParseLetterCode(const char* text);
    double ParseReal(const char* text);
    double ParseRealCString(const std::string& text);
    // "-1" makes the value unspecified; anything else goes to ParseReal.
    void ParseRealUnlessMinusOne(const std::string& text);
    void SetString(const char* text);
    void AssignString(const std::string& text);

    // --- setting from numbers ----------------------------------------------
    void SetReal(double x);
    double SetRealScientific(double x);
    void SetInteger(int64_t n);
    void SetBool(int flag);
    // Value and ticks from mantissa x 10^power x the scale of the suffix
    // word; type, text and specified flag stay.
    double SetRealFromParts(double mantissa, int power, const char* suffix);
    void SetTextFromReal(double x);
    void SetTextFromParts(double mantissa, int16_t power, const char* suffix);
    void SetTextFromScaledValue(const ScaledValue& record);
    // Reads a scaled-value record of an older file into this value.
    void ReadScaledValue(Archive& ar);

    // --- reading ------------------------------------------------------------
    // The text when specified, else an empty text shared by all values.
    const std::string& GetText() const;
    // The text for writing in place, with room for at least 30 characters.
    std::string& GetTextBuffer();
    // The stored text, specified or not.
    const std::string& GetRawText() const { return m_text; }
    // Replaces the text only.
    void SetText(const std::string& text) { m_text = text; }
    double GetReal() const;
    // The value member read as a 64-bit integer.
    int64_t GetInteger() const { return m_value; }
    int32_t GetTimeTicks() const { return m_ticks; }
    void SetTimeTicks(int32_t ticks) { m_ticks = ticks; }
    bool IsTrue() const;
    // 1 when the values differ for the user (tolerances, groups, specified
    // flag, type, text ignoring case), else 0.
    int IsDifferent(const CValue& other) const;

    uint16_t GetType() const { return m_type; }
    void SetType(uint16_t type) { m_type = type; }
    // The kind bits of the type.
    uint16_t GetKind() const { return m_type & 0x1FF; }
    int16_t GetParamNumber() const { return m_paramNumber; }
    void SetParamNumber(int16_t n) { m_paramNumber = n; }
    bool IsSpecified() const { return m_specified != 0; }
    void SetSpecified(bool specified) { m_specified = specified ? 1 : 0; }
    uint8_t GetTemplateByte() const { return m_templateByte; }
    void SetTemplateByte(uint8_t b) { m_templateByte = b; }

    const std::string& GetDevDistribution() const { return m_devDistribution; }
    const std::string& GetDevValue() const { return m_devValue; }
    int32_t GetDevGroup() const { return m_devGroup; }
    const std::string& GetLotDistribution() const { return m_lotDistribution; }
    const std::string& GetLotValue() const { return m_lotValue; }
    int32_t GetLotGroup() const { return m_lotGroup; }
    void SetDevDistribution(const std::string& s) { m_devDistribution = s; }
    void SetDevValue(const std::string& s) { m_devValue = s; }
    void SetDevGroup(int32_t g) { m_devGroup = g; }
    void SetLotDistribution(const std::string& s) { m_lotDistribution = s; }
    void SetLotValue(const std::string& s) { m_lotValue = s; }
    void SetLotGroup(int32_t g) { m_lotGroup = g; }

    // --- deck text ------------------------------------------------------------
    // The document gives the circuit's parameter table for expressions; it
    // may be null, and then nothing is evaluated.
    std::string GetDeckText(std::string& target, bool evaluate, CCktDoc* doc) const;
    // The value on an element line.
    std::string FormatBareValue(const std::string& name, std::string& target, bool evaluate,
                                CCktDoc* doc) const;
    // One parameter of a .model line with its tolerances; an empty result
    // (target untouched) for an unset expression.
    std::string FormatModelParameter(const std::string& name, std::string& target, bool evaluate,
                                     CCktDoc* doc, const std::string& fileBaseName) const;

    // --- archive forms ------------------------------------------------------
    // The object record.
    void Serialize(Archive& ar) override;
    // The holders of values (models, behaviors) adopt them.
    bool HoldForLoad() override { return true; }
    // The stream record, for values archived as members.
    void StoreStream(Archive& ar) const;
    void LoadStream(Archive& ar);

    // Ticks of 0.1 ns for a value, or -1 when they would not fit 32 bits.
    static int32_t TicksFor(double value);
    // Scale of a suffix word: a f p n u m k g t e, "pe" 1e15, "me" 1e6.
    static double SuffixScale(const char* suffix);

private:
    void SetRealValue(double x);
    double RealRule(std::string text, bool trim);
    void ParseSpecifiedByKind(const std::string& text, bool trim);
    void DeriveLetterCode();
    // The number of a specified boolean, integer or real; false for the
    // other kinds, which store none.
    bool StoreNumber(Archive& ar, bool fullInteger) const;
    bool LoadNumber(Archive& ar, bool fullInteger);

    int64_t m_value = 0;  // a double's bits for real values
    std::string m_text;
    std::string m_devDistribution;
    std::string m_devValue;
    int32_t m_devGroup = -1;
    std::string m_lotDistribution;
    std::string m_lotValue;
    int32_t m_lotGroup = -1;
    TimingWord m_specified = 0;
    uint8_t m_templateByte = 0;
    uint16_t m_type = kValueReal;
    int16_t m_paramNumber = -1;
    TimingWord m_ticks = -1;
};

inline Archive& operator<<(Archive& ar, const CValue& v) {
    v.StoreStream(ar);
    return ar;
}
inline Archive& operator>>(Archive& ar, CValue& v) {
    v.LoadStream(ar);
    return ar;
}

// Copies the text, specified or not, into a buffer of `size` bytes (cut to
// fit, always terminated).
void CopyValueText(char* buffer, size_t size, const CValue& value);
// Splits a dual-array parameter name at its first separator.
void SplitDualArrayName(const std::string& name, std::string& first, std::string& second);
// A copy with every white-space character replaced by a blank.
std::string WhitespaceToBlanks(const std::string& text);

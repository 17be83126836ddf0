#pragma once
// RAM and ROM devices. Each keeps its words inside the model; a ROM's words
// and a RAM's initial words come from the contents text (hexadecimal
// address and value pairs) that the user types, loads from a data file or
// that the parts database holds. The words are never archived: they are
// always rebuilt from the contents text.
#include <cstdint>
#include <string>
#include <vector>

#include "digital/DigitalDevModel.h"

class TCustomDev : public TDevModel {
    Z9_DECLARE_SERIAL(TCustomDev)
public:
    TCustomDev() = default;
    TCustomDev(const TCustomDev& other) = default;
    CElementInList* Clone() const override { return new TCustomDev(*this); }
    void Serialize(Archive& ar) override;

    // The device copy, then the contents text and data file name.
    virtual void CopyMemorySettings(const TCustomDev& other);
    virtual void CopyFromEdited(const TCustomDev& other) { CopyMemorySettings(other); }
    // Rebuilds the words (or initial words) from a contents text; errors
    // are shown with their line, not returned. False where nothing can take
    // a text.
    virtual bool SetContentsFromText(const std::string& text) { return false; }
    // Reads the data file into the contents text and applies it.
    virtual void LoadDataFile() {}
    // Keeps the text without applying it.
    void SetText(const std::string& text) { contentsText = text; }

    std::string contentsText;
    std::string dataFileName;

protected:
    // The words of the text: every word first takes `fill`, then each pair
    // in order; addresses above `maxAddress` and values above `maxValue`
    // are reported and passed over.
    static void ParseContents(const std::string& text, std::vector<int64_t>& words, int64_t fill,
                              uint32_t maxAddress, uint32_t maxValue);
    // The text of the data file; false after "null file pointer".
    bool ReadDataFileText();
    void SerializeContents(Archive& ar);
};

class TRAM : public TCustomDev {
    Z9_DECLARE_SERIAL(TRAM)
public:
    TRAM() = default;
    TRAM(const TRAM& other) = default;
    CElementInList* Clone() const override { return new TRAM(*this); }
    void Serialize(Archive& ar) override;
    void EditProperties(CCktDoc* doc, CPartBase* part, CBehavior** replacement) override;

    // 0 zeros, 1 ones, 2 unknown, 3 pseudo-random, 4 the initial words.
    int32_t initialMode = 2;

protected:
    // The concrete RAMs' form: the device form, then the mode.
    void SerializeRam(Archive& ar);
    // Reads the RAM's pins; false after the message when one is missing.
    bool ReadControls(int words, int addressBits, int& g, int& w, int64_t& address,
                      std::vector<TModelPin*>& in, std::vector<TModelPin*>& out);
};

class TRAM16x4 : public TRAM {
    Z9_DECLARE_SERIAL(TRAM16x4)
public:
    TRAM16x4();
    TRAM16x4(const TRAM16x4& other);
    CElementInList* Clone() const override { return new TRAM16x4(*this); }
    void Serialize(Archive& ar) override { SerializeRam(ar); }
    bool SetContentsFromText(const std::string& text) override;
    void LoadDataFile() override;
    void Evaluate(CCktDoc* doc, DrawContext* dc) override;
    void ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) override;

    int32_t memory[16][4] = {};
    std::vector<int64_t> initialWords = std::vector<int64_t>(16, 0);
};

// The two byte-wide RAMs differ in size and in the default of the words the
// contents text leaves out.
class TByteRAM : public TRAM {
public:
    TByteRAM(int words, int addressBits, int64_t unnamedDefault);
    TByteRAM(const TByteRAM& other);
    void Serialize(Archive& ar) override { SerializeRam(ar); }
    bool SetContentsFromText(const std::string& text) override;
    void LoadDataFile() override;
    void Evaluate(CCktDoc* doc, DrawContext* dc) override;
    void ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) override;

    std::vector<int64_t> memory;
    std::vector<int64_t> initialWords;

private:
    int m_addressBits;
    int64_t m_unnamedDefault;
};

class TRAM1024 : public TByteRAM {
    Z9_DECLARE_SERIAL(TRAM1024)
public:
    TRAM1024() : TByteRAM(1024, 10, 0) {}
    TRAM1024(const TRAM1024& other) = default;
    CElementInList* Clone() const override { return new TRAM1024(*this); }
};

class TRAM4K : public TByteRAM {
    Z9_DECLARE_SERIAL(TRAM4K)
public:
    TRAM4K() : TByteRAM(4096, 12, -1) {}
    TRAM4K(const TRAM4K& other) = default;
    CElementInList* Clone() const override { return new TRAM4K(*this); }
};

class TROM : public TCustomDev {
    Z9_DECLARE_SERIAL(TROM)
public:
    TROM() = default;
    TROM(const TROM& other) = default;
    CElementInList* Clone() const override { return new TROM(*this); }
    void Serialize(Archive& ar) override;
    void EditProperties(CCktDoc* doc, CPartBase* part, CBehavior** replacement) override;
    std::string WriteEdifProperties() const override;

    // The model row and pins, then the contents row in [File Based
    // Subcircuit] that [gutsID] points to.
    bool StoreDB(PartsDatabase& parts, int mode) override;
    // The contents row of the owner id, then the model row; false when the
    // model row cannot be read, and the model is then as it was.
    bool RestoreById(PartsDatabase& parts, int32_t id, bool onRow) override;
    // Forgets its part and rebuilds its words from the contents text.
    void AfterInstanceBuild();

    std::vector<int64_t> words;
    int32_t textRowId = -1;

protected:
    TROM(int words, int addressBits, int outputBits, uint32_t maxValue);
    bool ApplyContents(const std::string& text);
    void LoadRomDataFile();
    // The after-read fix of the older files; nothing for most ROMs.
    virtual void AfterRead() {}
    void EvaluateRom(CCktDoc* doc);

    int m_addressBits = 0;
    int m_outputBits = 0;
    uint32_t m_maxValue = 0;
};

class TROM32 : public TROM {
    Z9_DECLARE_SERIAL(TROM32)
public:
    TROM32() : TROM(32, 5, 8, 255) {}
    TROM32(const TROM32& other) = default;
    CElementInList* Clone() const override { return new TROM32(*this); }
    bool SetContentsFromText(const std::string& text) override { return ApplyContents(text); }
    void LoadDataFile() override { LoadRomDataFile(); }
    void Evaluate(CCktDoc* doc, DrawContext*) override { EvaluateRom(doc); }
};

class TROM256 : public TROM {
    Z9_DECLARE_SERIAL(TROM256)
public:
    TROM256() : TROM(256, 8, 32, 0xFFFFFFFFu) {}
    TROM256(const TROM256& other) = default;
    CElementInList* Clone() const override { return new TROM256(*this); }
    bool SetContentsFromText(const std::string& text) override { return ApplyContents(text); }
    void LoadDataFile() override { LoadRomDataFile(); }
    void Evaluate(CCktDoc* doc, DrawContext*) override { EvaluateRom(doc); }

protected:
    void AfterRead() override;
};

class TROM4K : public TROM {
    Z9_DECLARE_SERIAL(TROM4K)
public:
    TROM4K() : TROM(4096, 12, 8, 255) {}
    TROM4K(const TROM4K& other) = default;
    CElementInList* Clone() const override { return new TROM4K(*this); }
    bool SetContentsFromText(const std::string& text) override { return ApplyContents(text); }
    void LoadDataFile() override { LoadRomDataFile(); }
    // The enable is active low on the wire whatever the stored flag says.
    void Evaluate(CCktDoc* doc, DrawContext*) override;

protected:
    void AfterRead() override;
};

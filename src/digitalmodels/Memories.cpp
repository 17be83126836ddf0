/*
 * Simulates RAM and ROM devices through their named pins. The archived contents text is the source
 * of the words: ParseContents turns it into a ROM's words, or into a RAM's initialWords, which
 * reach the live memory only when ResetState runs with mode 4. An evaluation finds the pins, gives
 * up when one is missing, sets newLevel and newStrength on the outputs and then calls
 * PropagateOutputs. Throughout, -1 marks an unknown word, bit or address, so it must stay apart
 * from the real values.
 */
#include "digitalmodels/Memories.h"

#include <cstdio>
#include <random>

#include "digitalmodels/DevicePins.h"
#include "digitalmodels/DigitalModelPin.h"
#include "digitalmodels/PortModels.h"
#include "platform/Archive.h"
#include "model/TextUtil.h"
#include "platform/FileVersion.h"
#include "platform/Ui.h"

// TByteRAM has no serial entry of its own, so TRAM1024 and TRAM4K name TRAM as their base here
// although they derive from it through TByteRAM.
Z9_IMPLEMENT_SERIAL(TCustomDev, TDevModel, 0x80000003u)
Z9_IMPLEMENT_SERIAL(TRAM, TCustomDev, 0x80000003u)
Z9_IMPLEMENT_SERIAL(TRAM16x4, TRAM, 0x80000003u)
Z9_IMPLEMENT_SERIAL(TRAM1024, TRAM, 0x80000003u)
Z9_IMPLEMENT_SERIAL(TRAM4K, TRAM, 0x80000003u)
Z9_IMPLEMENT_SERIAL(TROM, TCustomDev, 0x80000003u)
Z9_IMPLEMENT_SERIAL(TROM32, TROM, 0x80000003u)
Z9_IMPLEMENT_SERIAL(TROM256, TROM, 0x80000003u)
Z9_IMPLEMENT_SERIAL(TROM4K, TROM, 0x80000003u)

namespace {

// The file version from which a memory carries its contents text and data
// file name.
constexpr int kContentsVersion = 47;

bool KnownMemories(int level) { return level == 0 || level == 1; }

// The pins of mode 3 take their values from one shared source: the run is
// the same from one start of the program to the next.
std::minstd_rand& RandomSource() {
    // One generator serves all the RAMs and is not seeded again, so a second reset in mode 3 gives
    // other contents than the first, and the order in which RAMs are reset decides which numbers
    // each one gets.
    static std::minstd_rand source(12345);
    return source;
}

// The address pins' number as their wires give it; -1 when a bit is not 0
// or 1.
int64_t ReadAddress(const std::vector<TModelPin*>& pins) { return TPortModel::ReadPinsValue(pins); }

// Sets only the pending values; the caller must still run PropagateOutputs.
void FloatAll(const std::vector<TModelPin*>& pins, int level, int strength) {
    for (TModelPin* pin : pins) {
        pin->newLevel = level;
        pin->newStrength = strength;
    }
}

}  // namespace

// ---- TCustomDev ----------------------------------------------------------------------

void TCustomDev::CopyMemorySettings(const TCustomDev& other) {
    // The words are not rebuilt here: after the new text is in place they follow it only once
    // SetContentsFromText or, for a ROM, AfterInstanceBuild has run.
    CopyDevFrom(other);
    contentsText = other.contentsText;
    dataFileName = other.dataFileName;
}

void TCustomDev::SerializeContents(Archive& ar) {
    if (ar.IsStoring()) {
        // Both directions test the same version and keep the same order of strings. Reading an
        // older file leaves both members as they were.
        if (FileVersionWritten >= kContentsVersion) {
            ar.WriteString(contentsText);
            ar.WriteString(dataFileName);
        }
    } else if (FileVersionRead >= kContentsVersion) {
        contentsText = ar.ReadString();
        dataFileName = ar.ReadString();
    }
}

void TCustomDev::Serialize(Archive& ar) {
    TDevModel::Serialize(ar);
    SerializeContents(ar);
}

bool TCustomDev::ReadDataFileText() {
    std::string text;
    if (dataFileName.empty() || !ReadTextFileToString(dataFileName, text)) {
        ShowMessage("null file pointer");
        return false;
    }
    // Reached only after a successful read, so a missing name or unreadable file leaves the former
    // contents text in place.
    contentsText = text;
    return true;
}

// ---- TRAM ------------------------------------------------------------------------------

void TRAM::Serialize(Archive& ar) {
    // From version 47 on the text stands in this form twice, once from TCustomDev and once here;
    // on loading the second one is kept.
    TCustomDev::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteString(contentsText);
    } else {
        contentsText = ar.ReadString();
    }
}

void TRAM::SerializeRam(Archive& ar) {
    // Calls TCustomDev's form directly, not TRAM's, because the concrete RAMs' form has no second
    // copy of the text.
    TCustomDev::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteShort(static_cast<int16_t>(initialMode));
        return;
    }
    initialMode = ar.ReadShort();
    // The call is virtual, so the concrete RAM parses the text with its own limits. It fills
    // initialWords only; the memory waits for ResetState.
    SetContentsFromText(contentsText);
}

bool TRAM::ReadControls(int words, int addressBits, int& g, int& w, int64_t& address,
                        std::vector<TModelPin*>& in, std::vector<TModelPin*>& out) {
    const std::vector<TModelPin*> a = NumberedPins(*this, "A%d", 0, addressBits);
    const std::vector<TModelPin*> control = FindPins(*this, {"G1", "Read/Write"});
    // The data width follows from the word count: 16 words have 4 bits, other sizes 8.
    const int bits = words == 16 ? 4 : 8;
    in = NumberedPins(*this, "In%d", 0, bits);
    out = NumberedPins(*this, "Out%d", 0, bits);
    if (!PinsPresentOrReport(JoinPins({a, control, in, out}), kPinsNotDefined)) return false;
    g = GetInputLevel(control[0]);
    w = GetInputLevel(control[1]);
    address = ReadAddress(a);
    // Folds an address past the end into the unknown one, so callers need only test for a negative
    // address before indexing.
    if (address >= words) address = -1;
    return true;
}

// ---- TRAM16x4 --------------------------------------------------------------------------

TRAM16x4::TRAM16x4() { SetTypeId(5); }

// The memory is left out, so a copy starts with zeros from the member's initializer until a reset
// fills it.
TRAM16x4::TRAM16x4(const TRAM16x4& other) : TRAM(other), initialWords(other.initialWords) {}

void TRAM16x4::Evaluate(CCktDoc* doc, DrawContext*) {
    int g = -1, w = -1;
    int64_t address = -1;
    std::vector<TModelPin*> in, out;
    if (!ReadControls(16, 4, g, w, address, in, out)) return;
    if (!KnownMemories(g)) {
        FloatAll(out, -1, 3);
    } else if (g == 0) {
        FloatAll(out, 0, 1);
    } else if (w == 1) {
        for (size_t j = 0; j < out.size(); ++j) {
            out[j]->newLevel = address < 0 ? -1 : memory[address][j];
            out[j]->newStrength = 3;
        }
    } else if (w == 0) {
        FloatAll(out, -1, 1);
        if (address >= 0) {
            // Each bit is stored by itself, so an unknown input spoils only its own bit and not
            // the word. With an unknown address nothing is written.
            for (size_t j = 0; j < in.size(); ++j) memory[address][j] = GetInputLevel(in[j]);
        }
    } else {
        FloatAll(out, -1, 3);
    }
    PropagateOutputs(doc);
}

void TRAM16x4::ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) {
    TDevModel::ResetState(doc, dc, doNotQueue);
    for (int i = 0; i < 16; ++i) {
        for (int j = 0; j < 4; ++j) {
            int32_t& bit = memory[i][j];
            switch (initialMode) {
                case 0: bit = 0; break;
                case 1: bit = 1; break;
                case 2: bit = -1; break;
                case 3: bit = static_cast<int32_t>(RandomSource()() & 1u); break;
                case 4: {
                    const int64_t word = initialWords[static_cast<size_t>(i)];
                    // Bit j of the word goes to column j: the text "3 A" makes word 3 equal to 10,
                    // which gives the bits 0, 1, 0, 1 for j = 0 to 3. A negative word makes all
                    // four bits unknown; it is tested first because shifting -1 would give ones.
                    bit = word < 0 ? -1 : static_cast<int32_t>((word >> j) & 1);
                    break;
                }
                default: break;
            }
        }
    }
}

bool TRAM16x4::SetContentsFromText(const std::string& text) {
    ParseContents(text, initialWords, -1, 15, 15);
    return true;
}

void TRAM16x4::LoadDataFile() {
    // The live memory is cleared even when the file then cannot be read; what the file holds shows
    // only after a reset in mode 4.
    for (auto& row : memory) {
        for (int32_t& bit : row) bit = 0;
    }
    if (ReadDataFileText()) SetContentsFromText(contentsText);
}

// ---- the byte-wide RAMs -----------------------------------------------------------------

TByteRAM::TByteRAM(int words, int addressBits, int64_t unnamedDefault)
    : memory(static_cast<size_t>(words), -1),
      initialWords(static_cast<size_t>(words), 0),
      m_addressBits(addressBits),
      m_unnamedDefault(unnamedDefault) {
    // Any size other than 1024 gets type id 121, so a further size needs its own case here.
    SetTypeId(words == 1024 ? 54 : 121);
}

// The memory proper is not copied: a copy starts as a reset makes it.
TByteRAM::TByteRAM(const TByteRAM& other)
    : TRAM(other),
      memory(other.memory.size(), -1),
      initialWords(other.initialWords),
      m_addressBits(other.m_addressBits),
      m_unnamedDefault(other.m_unnamedDefault) {}

void TByteRAM::Evaluate(CCktDoc* doc, DrawContext*) {
    int g = -1, w = -1;
    int64_t address = -1;
    std::vector<TModelPin*> in, out;
    if (!ReadControls(static_cast<int>(memory.size()), m_addressBits, g, w, address, in, out))
        return;
    // These two values stand when the enable, or the read/write level of an enabled RAM, is not 0
    // or 1: unknown outputs at strength 3 and the memory unchanged.
    int64_t value = -1;
    int strength = 3;
    if (g == 0) {
        strength = 1;
    } else if (g == 1 && w == 1) {
        value = address < 0 ? -1 : memory[static_cast<size_t>(address)];
    } else if (g == 1 && w == 0) {
        strength = 1;
        if (address >= 0) {
            // A data bit that is not 0 or 1 makes the stored word unknown.
            int64_t word = 0;
            for (size_t j = 0; j < in.size(); ++j) {
                const int level = GetInputLevel(in[j]);
                if (!KnownMemories(level)) {
                    word = -1;
                    break;
                }
                // In0 is the lowest bit: with only In0 and In2 at 1 the word is 1 + 4 = 5.
                word += static_cast<int64_t>(level) << j;
            }
            memory[static_cast<size_t>(address)] = word;
        }
    }
    DrivePinsFromNumber(value, out);
    for (TModelPin* pin : out) pin->newStrength = strength;
    PropagateOutputs(doc);
}

void TByteRAM::ResetState(CCktDoc* doc, DrawContext* dc, bool doNotQueue) {
    TDevModel::ResetState(doc, dc, doNotQueue);
    for (size_t i = 0; i < memory.size(); ++i) {
        switch (initialMode) {
            case 0: memory[i] = 0; break;
            case 1: memory[i] = 255; break;
            case 2: memory[i] = -1; break;
            case 3: memory[i] = static_cast<int64_t>(RandomSource()() & 0xFFu); break;
            case 4: memory[i] = initialWords[i]; break;
            default: break;
        }
    }
}

bool TByteRAM::SetContentsFromText(const std::string& text) {
    // Words the text does not name take the default: after "0 FF" word 0 is 255, while the others
    // are 0 in a TRAM1024 and -1 in a TRAM4K.
    ParseContents(text, initialWords, m_unnamedDefault,
                  static_cast<uint32_t>(initialWords.size() - 1), 255);
    return true;
}

void TByteRAM::LoadDataFile() {
    if (ReadDataFileText()) SetContentsFromText(contentsText);
}

// ---- ROMs ------------------------------------------------------------------------------

TROM::TROM(int wordCount, int addressBits, int outputBits, uint32_t maxValue)
    : words(static_cast<size_t>(wordCount), -1),
      m_addressBits(addressBits),
      m_outputBits(outputBits),
      m_maxValue(maxValue) {
    SetTypeId(wordCount == 32 ? 4 : wordCount == 256 ? 50 : 122);
}

void TROM::Serialize(Archive& ar) {
    // Files before version 47 hold the text right after the device form, with no data file name.
    if (ar.IsStoring() ? FileVersionWritten >= kContentsVersion
                       : FileVersionRead >= kContentsVersion) {
        TCustomDev::Serialize(ar);
    } else {
        TDevModel::Serialize(ar);
        if (ar.IsStoring()) {
            ar.WriteString(contentsText);
        } else {
            contentsText = ar.ReadString();
        }
    }
    if (ar.IsLoading()) {
        // The words are not in the file, so they are rebuilt as soon as the text is known.
        ApplyContents(contentsText);
        if (FileVersionRead < 90) AfterRead();
    }
}

bool TROM::ApplyContents(const std::string& text) {
    // A default-constructed TROM has no words; without this test size() - 1 would wrap round to a
    // huge address limit.
    if (words.empty()) return false;
    // The words are 64 bits wide so that the largest 32-bit value, FFFFFFFF in a TROM256, differs
    // from the unknown word -1.
    ParseContents(text, words, -1, static_cast<uint32_t>(words.size() - 1), m_maxValue);
    return true;
}

void TROM::LoadRomDataFile() {
    if (ReadDataFileText()) ApplyContents(contentsText);
}

void TROM::AfterInstanceBuild() {
    SetOwnerPart(nullptr);
    ApplyContents(contentsText);
}

void TROM::EvaluateRom(CCktDoc* doc) {
    TModelPin* enable = FindModelPin("EN");
    const std::vector<TModelPin*> a = NumberedPins(*this, "A%d", 0, m_addressBits);
    const std::vector<TModelPin*> out = NumberedPins(*this, "Out%d", 0, m_outputBits);
    if (!PinsPresentOrReport(JoinPins({{enable}, a, out}), kPinsNotDefined)) return;
    const int e = GetInputLevel(enable);
    const int64_t address = ReadAddress(a);
    // Tested before indexing, since an address with an unknown bit comes back as -1.
    const bool readable = e == 1 && address >= 0 && address < static_cast<int64_t>(words.size());
    DrivePinsFromNumber(readable ? words[static_cast<size_t>(address)] : -1, out);
    // Only a clear 0 on the enable gives strength 1; an unknown enable drives unknown outputs at
    // strength 3.
    for (TModelPin* pin : out) pin->newStrength = e == 0 ? 1 : 3;
    PropagateOutputs(doc);
}

void TROM256::AfterRead() {
    if (TModelPin* pin = FindModelPin("En")) pin->isInverted = 1;
}

void TROM4K::AfterRead() {
    if (TModelPin* pin = FindModelPin("En")) pin->isInverted = 1;
}

void TROM4K::Evaluate(CCktDoc* doc, DrawContext*) {
    // A missing pin is passed over in silence here because EvaluateRom reports it.
    if (TModelPin* pin = FindModelPin("EN")) pin->isInverted = 1;
    EvaluateRom(doc);
}

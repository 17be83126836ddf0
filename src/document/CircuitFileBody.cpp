// The body of the circuit file after its header: the element arrays, the
// shared models, the settings and the per-part records, each in the file's
// order and under its version gate. One walk serves both directions, so a
// field the writer puts somewhere is the field the reader takes there.
#include "document/CircuitFileBody.h"

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "behaviors/Behavior.h"
#include "behaviors/PrimitiveModel.h"
#include "digital/DigitalOptions.h"
#include "document/CircuitFileRecords.h"
#include "document/CktDoc.h"
#include "engine/SimIF.h"
#include "model/Letter.h"
#include "parts/Part.h"
#include "parts/PartPackage.h"
#include "platform/Archive.h"
#include "platform/FileVersion.h"
#include "symbols/Symbol.h"

namespace {

// The walk dereferences members of this registry without a null test, so the record owners that a
// version's blocks use must be set before a walk starts.
CircuitFileRecords& Records() { return CircuitFileRecords::Get(); }

// Every circuit document holds its engine interface from its defaults on.
CSimIF& SimIFOf(CCktDoc& doc) { return *doc.GetSimIF(); }

// The last analysis kind whose result a file of that version holds.
int LastResultKind(uint16_t v) {
    // The bounds are inclusive and the answer is a last kind, not a count: version 34 gives 21,
    // version 35 gives 27, version 116 gives 29. Writer and reader both pass it on, so changing a
    // bound shifts whatever follows the results in files of that version.
    if (v <= 32) return 20;
    if (v <= 34) return 21;
    if (v <= 38) return 27;
    if (v <= 115) return 28;
    return 29;
}

// The number of per-kind words of the blocks of items 27 and 28.
int KindWordCount(uint16_t v) { return v <= 115 ? 29 : 30; }

// Zero means that the version has no such block at all. The gap is real: 122 gives 30, 123 to 126
// give 0, and 127 gives 30 again.
int GraphSettingsRecordCount(uint16_t v) {
    if (v > 126 || (v >= 116 && v <= 122)) return 30;
    if (v >= 94 && v <= 115) return 29;
    return 0;
}

// Any nonzero flag counts as set, so inverting twice brings a 5 back as 1.
int32_t Inverted(int32_t flag) { return flag == 0 ? 1 : 0; }

}  // namespace

// The cast answers null for a hole as well as for an element of another type, so both drop out.
// The order matters: the per-part records carry no key and are matched to parts by position alone.
// The pointers are borrowed from the document.
std::vector<CPart*> CircuitParts(CCktDoc& doc) {
    std::vector<CPart*> parts;
    for (CElementInList* element : doc.GetParts()) {
        if (auto* part = dynamic_cast<CPart*>(element)) parts.push_back(part);
    }
    return parts;
}

// Six bytes in the order red, green, blue, one 16-bit word for each channel. The top byte of the
// COLORREF is not kept; Dword is the form that keeps it.
void WriteColorToArchive(Archive& ar, COLORREF color) {
    ar.WriteWord(static_cast<uint16_t>(GetRValue(color)));
    ar.WriteWord(static_cast<uint16_t>(GetGValue(color)));
    ar.WriteWord(static_cast<uint16_t>(GetBValue(color)));
}

void ReadColorFromArchive(Archive& ar, COLORREF& color) {
    // Separate statements fix the order of the three reads, which operands of one expression would
    // not guarantee.
    const uint16_t red = ar.ReadWord();
    const uint16_t green = ar.ReadWord();
    const uint16_t blue = ar.ReadWord();
    // Just the low byte of a word counts, so a stored 0x01FF gives 0xFF instead of spilling into
    // the neighbouring channel.
    color = RGB(red & 0xFF, green & 0xFF, blue & 0xFF);
}

void CCktDoc::SaveFontToArchive(Archive& ar, const LogFont& font) {
    ar << font.height << font.width << font.escapement << font.orientation << font.weight;
    for (uint8_t b : {font.italic, font.underline, font.strikeOut, font.charSet, font.outPrecision,
                      font.clipPrecision, font.quality, font.pitchAndFamily})
        ar.WriteByte(b);
    // strnlen stops at the end of the array, so a face name that fills it without a terminating
    // zero is still written within bounds.
    ar.WriteString(std::string(font.faceName, strnlen(font.faceName, sizeof(font.faceName))));
}

void CCktDoc::LoadFontFromArchive(Archive& ar, LogFont& font) {
    // The font is gathered in a local and assigned at the end, so a read that throws halfway
    // leaves the caller's font as it was.
    LogFont read;
    ar >> read.height >> read.width >> read.escapement >> read.orientation >> read.weight;
    for (uint8_t* b :
         {&read.italic, &read.underline, &read.strikeOut, &read.charSet, &read.outPrecision,
          &read.clipPrecision, &read.quality, &read.pitchAndFamily})
        *b = ar.ReadByte();
    // A name longer than the array is cut to fit. The copy below adds no terminating zero of its
    // own, so that zero has to come from LogFont's initial values.
    const std::string face = ar.ReadString();
    // The face keeps room for its terminating zero.
    face.copy(read.faceName, sizeof(read.faceName) - 1);
    font = read;
}

// ---- the walk ------------------------------------------------------------------------

CircuitBody::CircuitBody(Archive& ar, CCktDoc& doc, CircuitModelLists& lists,
                         CircuitFileExtras extras)
    : m_ar(ar),
      m_doc(doc),
      m_lists(lists),
      m_extras(extras),
      m_v(ar.IsStoring() ? FileVersionWritten : FileVersionRead) {}

// The member's type picks the stream operator and with it the width in the file: changing the type
// of a member passed here changes the file format.
template <class T>
void CircuitBody::Field(T& value) {
    if (Storing())
        m_ar << value;
    else
        m_ar >> value;
}

// The value is cut to a signed 16-bit number on the way out. An int32_t holding 40000 comes back
// as -25536, while a bool comes back true for any nonzero word.
template <class T>
void CircuitBody::Word(T& value) {
    if (Storing())
        m_ar.WriteShort(static_cast<int16_t>(value));
    else
        value = static_cast<T>(m_ar.ReadShort());
}

void CircuitBody::Long(bool& value) {
    // The bool passes through a 32-bit integer in both directions. When writing, the last line
    // puts the same value back, so no test of the direction is needed.
    int32_t stored = value ? 1 : 0;
    Field(stored);
    value = stored != 0;
}

// Four bytes holding the COLORREF whole, against the six bytes of Color; the two forms cannot
// stand in for each other in the file.
void CircuitBody::Dword(COLORREF& value) {
    if (Storing())
        m_ar.WriteDWord(value);
    else
        value = m_ar.ReadDWord();
}

// The value read is dropped unchecked, so a file may hold something other than what this writer
// puts here.
void CircuitBody::Placeholder16(uint16_t written) {
    if (Storing())
        m_ar.WriteWord(written);
    else
        m_ar.ReadWord();
}

void CircuitBody::Placeholder32() {
    if (Storing())
        m_ar.WriteDWord(0);
    else
        m_ar.ReadDWord();
}

void CircuitBody::Strings(std::vector<std::string>& strings) {
    if (Storing()) {
        m_ar.WriteCount(static_cast<uint32_t>(strings.size()));
        for (const std::string& s : strings) m_ar.WriteString(s);
        return;
    }
    // The count is checked before the loop trusts it, so a damaged one cannot start a huge run of
    // reads. With 10 bytes left, 11 strings are refused and 10 may still go on to be read.
    const uint32_t count = m_ar.ReadCount();
    // Every string takes at least its length byte.
    if (count > m_ar.Bytes().size() - m_ar.Position())
        m_ar.Fail("string array longer than the file");
    // The strings read replace those the document held; they are not added to them.
    strings.clear();
    for (uint32_t i = 0; i < count; ++i) strings.push_back(m_ar.ReadString());
}

void CircuitBody::Font(LogFont& font) {
    if (Storing())
        CCktDoc::SaveFontToArchive(m_ar, font);
    else
        CCktDoc::LoadFontFromArchive(m_ar, font);
}

void CircuitBody::Color(COLORREF& color) {
    if (Storing())
        WriteColorToArchive(m_ar, color);
    else
        ReadColorFromArchive(m_ar, color);
}

void CircuitBody::Record(const std::function<void(Archive&, CCktDoc&)>& write,
                         const std::function<void(Archive&, CCktDoc&)>& read) {
    (Storing() ? write : read)(m_ar, m_doc);
}

void CircuitBody::EachPart(const std::function<void(CPart&)>& write,
                           const std::function<void(CPart&)>& read) {
    // No count and no part key goes into the file. m_parts must be filled beforehand, and a reader
    // needs the same parts in the same order as the writer had.
    for (CPart* part : m_parts) (Storing() ? write : read)(*part);
}

void CircuitBody::EachModel(void (CBehavior::*write)(Archive&) const,
                            void (CBehavior::*read)(Archive&)) {
    for (CPart* part : m_parts) {
        CBehavior* model = part->GetBehavior();
        // A part without a model leaves no mark in the file. A reader must therefore have the
        // models back on their parts before this runs, or the records after the first difference
        // go to the wrong model.
        if (model == nullptr) continue;
        if (Storing())
            (model->*write)(m_ar);
        else
            (model->*read)(m_ar);
    }
}

// ---- items 1 to 28 ---------------------------------------------------------------

void CircuitBody::LeadingItems() {
    CCktDoc& doc = m_doc;
    doc.GetParts().Serialize(m_ar);
    doc.GetWires().Serialize(m_ar);
    // The node list has a place in the file up to version 37; later versions go straight from
    // wires to segments.
    if (m_v <= 37) doc.GetNodes().Serialize(m_ar);
    doc.GetSegments().Serialize(m_ar);
    doc.GetVertices().Serialize(m_ar);
    doc.GetLetters().Serialize(m_ar);
    // Reading only, after the element arrays are in and before the engine record, which is handed
    // the document, is read.
    if (!Storing()) doc.AdoptLoadedElements();
    SimIFRecord& simIF = *Records().simIF;
    Record([&](Archive& ar, CCktDoc& d) { simIF.Write(ar, d); },
           [&](Archive& ar, CCktDoc& d) { simIF.Read(ar, d); });
    doc.GetDevModels().Serialize(m_ar);
    ModelList(m_lists.processModels);
    ModelList(m_lists.behaviors);
    // Versions 6 to 52 hold macros as a list of their own.
    if (m_v < 53 && m_v > 5) ModelList(m_lists.macros);
    Settings();
}

void CircuitBody::ModelList(CMyObArray& list) {
    // Serialize runs in both directions; the reference counting below is for a reader alone, since
    // a writer's list just names models the document already holds.
    list.Serialize(m_ar);
    if (Storing()) return;
    for (CElementInList* element : list) {
        if (element == nullptr) continue;
        // The temporary list's own hold, counted so that the document's
        // reference is a second one.
        if (element->GetRefCount() == 0) element->SetRefCount(1);
    }
}

// The order of the statements is the order in the file, and the gates do not rise steadily: a
// block goes where its version put it, not where its number would sort. Where a gate is closed,
// nothing is read, and most members keep the value the document had.
void CircuitBody::Settings() {
    const uint16_t v = m_v;
    CCktDoc& doc = m_doc;
    CSimIF& simIF = SimIFOf(doc);
    if (v > 6) {
        Field(doc.m_showAllPartsInBrowser);
        Field(doc.m_showSymbolInBrowser);
        Field(simIF.m_probesInDb);
        Field(simIF.m_probesInDegrees);
        Field(simIF.m_keepRuns);
        Field(simIF.m_replaceResults);
        Field(simIF.m_refreshMode);
        Field(doc.m_subcktHeader);
    }
    // Versions 75 and 76 hold these switches here, and from 77 on they stand in V77Block. No
    // version reaches both places.
    if (v == 75 || v == 76) ShowSwitches();
    if (v > 10) {
        Field(doc.m_circuitFontFace);
        Field(doc.m_circuitFontSize);
    }
    if (v > 19) ResultsAndView();
    DigitalTraceRecords& traces = *Records().digitalTraces;
    // Versions 26 to 69 hold the results document, and from 70 on the template takes its place, so
    // a file has at most one of the two.
    if (v > 25 && v < 70) {
        Record([&](Archive& ar, CCktDoc& d) { traces.WriteResultsDocument(ar, d); },
               [&](Archive& ar, CCktDoc& d) { traces.ReadResultsDocument(ar, d); });
    }
    if (v > 69) {
        Record([&](Archive& ar, CCktDoc& d) { traces.WriteTemplate(ar, d); },
               [&](Archive& ar, CCktDoc& d) { traces.ReadTemplate(ar, d); });
    }
    // Files before version 32 knew only the mixed mode.
    int32_t mode = Storing() ? doc.GetCircuitMode() : 1;
    if (v > 31) {
        uint8_t byte = static_cast<uint8_t>(mode);
        Field(byte);
        // This runs when writing too, so the 16-bit word further down carries the byte's value: a
        // mode of 300 would go out as 44 in both places.
        mode = byte;
    }
    if (v > 32) Strings(doc.m_includeFiles);
    if (v > 39) DigitalOptions();
    if (v > 40) Word(doc.colorWiresByValue);
    // From version 52 the mode is stored a second time. A reader lets this later value win over
    // the byte.
    if (v > 51) Word(mode);
    // Called for every version read, so a file without a stored mode still sets the document to
    // mode 1. It waits until both stored forms have been taken.
    if (!Storing()) doc.RestoreCircuitMode(mode);
    if (v > 55) {
        Field(doc.m_password);
        // The switch is not in the file; a reader derives it from whether a password text was
        // stored.
        if (!Storing()) doc.m_passwordEnabled = !doc.m_password.empty();
    }
    if (v > 59) {
        doc.m_resTolerance.Serialize(m_ar);
        doc.m_capTolerance.Serialize(m_ar);
        doc.m_spareTolerance.Serialize(m_ar);
        Field(doc.m_resTolText);
        Field(doc.m_capTolText);
        Field(doc.m_spareTolText);
    }
    // As with the show switches, versions 75 and 76 keep this here and later ones in V77Block.
    if (v == 75 || v == 76) InductorTolerance();
    if (v > 64) {
        for (LogFont* font :
             {&doc.textFont, &doc.m_refNameFont, &doc.m_valueFont, &doc.m_partStaticFont})
            Font(*font);
        for (COLORREF* color :
             {&doc.m_freeTextColor, &doc.m_refNameColor, &doc.m_valueColor, &doc.m_partStaticColor})
            Color(*color);
    }
    // These four colours are whole DWORDs, unlike the three-word colours just above.
    if (v > 66)
        for (COLORREF* color :
             {&doc.highWireColor, &doc.lowWireColor, &doc.m_segmentColor, &doc.m_vertexColor})
            Dword(*color);
    if (v > 67) Field(doc.m_netlistTitle);
    if (v > 76) V77Block();
    // Versions 80 to 90 have 29 zero DWORDs here, 116 bytes that a reader must step over to reach
    // the next item.
    if (v > 79 && v < 91)
        for (int kind = 0; kind < KindWordCount(v); ++kind) Placeholder32();
}

void CircuitBody::ResultsAndView() {
    CCktDoc& doc = m_doc;
    ResultRecords& results = *Records().results;
    const int lastKind = LastResultKind(m_v);
    Record(
        [&](Archive& ar, CCktDoc& d) {
            // Leaving the results out still writes a record for the same range of kinds, so the
            // reader takes the same path either way.
            if (m_extras.results)
                results.Write(ar, d, lastKind);
            else
                results.WriteEmpty(ar, d, lastKind);
        },
        [&](Archive& ar, CCktDoc& d) { results.Read(ar, d, lastKind); });
    // The zoom is kept as a 32-bit float, so a factor that needs more digits comes back rounded.
    if (Storing())
        m_ar.WriteFloat(static_cast<float>(doc.m_zoomFactor));
    else
        doc.m_zoomFactor = m_ar.ReadFloat();
    Field(doc.m_showGrid);
    Field(doc.m_showVoltageText);
    Field(doc.m_showNodeNames);
    if (Storing()) return;
    // The two flags are in files before 140 as well and must be read past, but their values are
    // then dropped. The shown states below are derived afterwards and so come out false.
    if (m_v < 140) doc.m_showNodeNames = doc.m_showVoltageText = 0;
    doc.m_voltageTextShown = doc.m_showVoltageText != 0;
    doc.m_nodeNamesShown = doc.m_showNodeNames != 0;
}

// Files before version 100 hold the two override flags the other way
// round; the writer keeps to that for them too.
void CircuitBody::OverrideFlag(int32_t& flag) {
    // For version 99 a flag of 1 is stored as 0 and read back as 1; from 100 on it passes
    // unchanged. The member itself always holds the newer sense.
    int32_t stored = m_v < 100 ? Inverted(flag) : flag;
    Field(stored);
    if (!Storing()) flag = m_v < 100 ? Inverted(stored) : stored;
}

void CircuitBody::DigitalOptions() {
    CCktDoc& doc = m_doc;
    // This block starts at version 40, so versions 40 to 99 take the inverted form of both
    // override flags.
    OverrideFlag(doc.overrideDelays);
    Word(doc.delayMode);
    Field(doc.customTplh);
    Field(doc.customTphl);
    if (!Storing()) {
        // Earlier builds wrote the text's value beside it in seconds: the
        // text alone tells the delay, read as the dialog reads it.
        ReadCustomDelay(doc.customTplh);
        ReadCustomDelay(doc.customTphl);
    }
    Field(doc.initialConditionMode);
    OverrideFlag(doc.overrideInitialConditions);
    Field(doc.conflictAfterViolation);
    Field(doc.alertViolations);
    Field(doc.useHL);
    doc.customInitialValue.Serialize(m_ar);
    Long(doc.showHighZAsHigh);
    Field(doc.stepInterval);
}

void CircuitBody::ShowSwitches() {
    CCktDoc& doc = m_doc;
    for (int32_t* flag : {&doc.m_showTitles, &doc.m_showDeviceNames, &doc.m_showPinNames,
                          &doc.m_showPartValues, &doc.m_showPartText})
        Field(*flag);
}

void CircuitBody::InductorTolerance() {
    m_doc.m_indTolerance.Serialize(m_ar);
    Field(m_doc.m_indTolText);
}

void CircuitBody::V77Block() {
    ShowSwitches();
    InductorTolerance();
    // Versions 77 to 90 carry 29 pairs of a 16-bit word and a DWORD here, 174 bytes in all, which
    // a reader drops.
    if (m_v < 91) {
        for (int kind = 0; kind < KindWordCount(m_v); ++kind) {
            Placeholder16(100);
            Placeholder32();
        }
    }
}

// ---- items 29 to 40 --------------------------------------------------------------

void CircuitBody::PartPackageRecords() {
    // The list is filled before the version test, so it is set even where the version has no
    // package records.
    m_parts = CircuitParts(m_doc);
    if (m_v <= 89) return;
    for (CPart* part : m_parts) {
        if (Storing())
            part->WritePackageRecord(m_ar);
        else
            part->ReadPackageRecord(m_ar);
        // The model's pin flags follow directly after the package record of their own part.
        // Splitting this into one loop for parts and another for models would change the file's
        // layout.
        if (CBehavior* model = part->GetBehavior()) {
            if (Storing())
                model->WritePinExtraFlags(m_ar);
            else
                model->ReadPinExtraFlags(m_ar);
        }
    }
}

void CircuitBody::TrailingItems() {
    const uint16_t v = m_v;
    CCktDoc& doc = m_doc;
    // The list is taken afresh, so this step depends neither on PartPackageRecords having run nor
    // on the part list standing unchanged since.
    m_parts = CircuitParts(doc);
    GraphSettingsRecords& graphs = *Records().graphSettings;
    if (const int count = GraphSettingsRecordCount(v); count > 0) {
        Record([&](Archive& ar, CCktDoc& d) { graphs.WriteKindRecords(ar, d, count); },
               [&](Archive& ar, CCktDoc& d) { graphs.ReadKindRecords(ar, d, count); });
    }
    if (v > 96) {
        UserParamRecords& params = *Records().userParams;
        Record([&](Archive& ar, CCktDoc& d) { params.Write(ar, d); },
               [&](Archive& ar, CCktDoc& d) { params.Read(ar, d); });
    }
    // An older file resets the symbol class to 0 instead of leaving the value the document had
    // before the load.
    if (v > 97)
        Field(doc.m_symbolClass);
    else if (!Storing())
        doc.m_symbolClass = 0;
    if (v > 99) {
        TitleBlockRecord& title = *Records().titleBlock;
        Record([&](Archive& ar, CCktDoc& d) { title.Write(ar, d); },
               [&](Archive& ar, CCktDoc& d) { title.Read(ar, d); });
        Field(doc.m_snapToGrid);
        Field(doc.m_gravityPixels);
        Field(doc.m_gridSpacing);
        Field(doc.m_titleBoxScale);
    }
    if (v > 109) {
        Record([&](Archive& ar, CCktDoc& d) { graphs.WriteDocument(ar, d); },
               [&](Archive& ar, CCktDoc& d) { graphs.ReadDocument(ar, d); });
    }
    // V124Block must come before the later blocks: it fills m_copyAt, by which CopySettings pairs
    // its records with the graph copies.
    if (v > 123) V124Block();
    if (v > 127) V128Block();
    if (v > 130) V131Block();
    if (v > 147)
        EachPart([&](CPart& p) { p.WriteAliasFlags(m_ar); },
                 [&](CPart& p) { p.ReadAliasFlags(m_ar); });
    if (v > 148) V149Block();
    if (v > 154)
        EachPart([&](CPart& p) { p.WriteSecondPinLabels(m_ar); },
                 [&](CPart& p) { p.ReadSecondPinLabels(m_ar); });
}

void CircuitBody::V124Block() {
    GraphCopyRecords& copies = *Records().graphCopies;
    EachModel(&CBehavior::WriteTrailer1, &CBehavior::ReadTrailer1);
    if (Storing()) {
        // Without graph copies the list is empty, so the count here and those written later by
        // CopySettings are all 0 and the blocks keep their shape.
        m_copyAt = m_extras.graphCopies ? copies.CopiesToWrite(m_doc) : std::vector<int>{};
        m_ar.WriteWord(static_cast<uint16_t>(m_copyAt.size()));
        for (int index : m_copyAt) copies.WriteCopy(m_ar, m_doc, index);
    } else {
        const int count = m_ar.ReadWord();
        m_copyAt.clear();
        for (int i = 0; i < count; ++i) {
            // A copy without plots is not kept, and one of a kind held
            // already takes that one's place: the count grows only for a
            // copy of its own.
            const int before = copies.CopyCount(m_doc);
            copies.ReadCopy(m_ar, m_doc, m_v > 124);
            const int after = copies.CopyCount(m_doc);
            // A new copy sits at the end: a count going from 2 to 3 gives index 2. If no copies
            // were held before and the second of three is not kept, the list becomes 0, -1, 1.
            m_copyAt.push_back(after > before ? after - 1 : -1);
        }
        // Tells CopySettings that m_copyAt describes this file, even when it is empty because the
        // file has no copies.
        m_copiesRead = true;
    }
    DigitalTraceRecords& traces = *Records().digitalTraces;
    Record([&](Archive& ar, CCktDoc& d) { traces.WriteTemplateExtra(ar, d); },
           [&](Archive& ar, CCktDoc& d) { traces.ReadTemplateExtra(ar, d); });
}

void CircuitBody::V128Block() {
    EachModel(&CBehavior::WriteTrailer2, &CBehavior::ReadTrailer2);
    for (bool* shared : {&m_doc.m_resSharedModel, &m_doc.m_capSharedModel, &m_doc.m_indSharedModel,
                         &m_doc.m_spareSharedModel})
        Word(*shared);
    // Every copy held reads this record, so the count must be theirs.
    CopySettings(1, true);
}

// Each copy the file holds has one record here, in file order. A count of
// the file's copies sends each record to the copy kept for it, or reads and
// drops it when the reader kept none (earlier saves wrote copies without
// plots, which no reader keeps). Any other count that names more copies
// than the engine interface holds would send their records to nothing: the
// file is damaged.
void CircuitBody::CopySettings(int which, bool exact) {
    GraphCopyRecords& copies = *Records().graphCopies;
    if (Storing()) {
        m_ar.WriteWord(static_cast<uint16_t>(m_copyAt.size()));
        for (int index : m_copyAt)
            if (copies.HasCopy(m_doc, index)) copies.WriteSettings(m_ar, m_doc, index, which);
        return;
    }
    const int count = m_ar.ReadWord();
    if (m_copiesRead && count == static_cast<int>(m_copyAt.size())) {
        // A record whose copy was not kept is still read past; leaving it unread would put the
        // next record, and everything after it, out of step.
        for (int index : m_copyAt) {
            if (index >= 0 && copies.HasCopy(m_doc, index))
                copies.ReadSettings(m_ar, m_doc, index, which);
            else
                copies.SkipSettings(m_ar, which);
        }
        return;
    }
    const int held = copies.CopyCount(m_doc);
    // With 2 copies held, a count of 3 fails in either case, while a count of 1 fails just where
    // `exact` is set and otherwise goes to the copy at index 0.
    if (count > held || (exact && count != held)) {
        m_ar.Fail("graph copy count " + std::to_string(count) + " against " + std::to_string(held) +
                  " copies held");
    }
    for (int i = 0; i < count; ++i) {
        if (copies.HasCopy(m_doc, i)) copies.ReadSettings(m_ar, m_doc, i, which);
    }
}

void CircuitBody::V131Block() {
    const uint16_t v = m_v;
    CCktDoc& doc = m_doc;
    Word(doc.m_showPadNames);
    for (CPart* part : m_parts) {
        CSymbol* symbol = part->GetSymbol();
        // Like a part without a model, a part without a symbol leaves no mark, so the reader must
        // meet the same parts with symbols as the writer did.
        if (symbol == nullptr) continue;
        if (Storing())
            symbol->StoreObjectExtras(m_ar);
        else
            symbol->LoadObjectExtras(m_ar);
    }
    AnalysisStateFields();
    Field(doc.m_tiePartNamesToDevices);
    doc.GetPartPackages().Serialize(m_ar);
    // Reference counts change on a load alone. A package whose TakeLoadCount answers no gets one
    // more reference here; for the others that answer stands in its place.
    if (!Storing()) {
        for (CElementInList* element : doc.GetPartPackages())
            if (element != nullptr && !element->TakeLoadCount()) element->AddRef();
    }
    EachPart([&](CPart& p) { p.WriteExtendedRecord(m_ar); },
             [&](CPart& p) { p.ReadExtendedRecord(m_ar); });
    for (CElementInList* element : doc.GetLetters()) {
        // The cast is unchecked, so the letter list must hold nothing but CLetter objects and
        // holes.
        auto* letter = static_cast<CLetter*>(element);
        if (letter == nullptr) continue;
        if (Storing())
            letter->StoreLinks(m_ar);
        else
            letter->LoadLinks(m_ar);
    }
    // This setting is stored twice: as a 16-bit word from version 138 and again as a full field
    // from 141, where the later value wins on reading.
    if (v > 137) Word(doc.m_use_x_for_noModelPins);
    if (v > 139) {
        CopySettings(2, false);
        Field(doc.m_showVoltages);
        Field(doc.m_showCurrents);
        // The shown states follow the saved flags in both directions, so a write also brings them
        // into line.
        doc.m_voltagesShown = doc.m_showVoltages != 0;
        doc.m_currentsShown = doc.m_showCurrents != 0;
    }
    if (v > 140) {
        for (int32_t* value : {&doc.m_useLogForVoltageNodeSize, &doc.m_useLogForVoltageNodeColor,
                               &doc.m_useLogForBranchCurrentSize,
                               &doc.m_useLogForBranchCurrentColor, &doc.m_use_x_for_noModelPins})
            Field(*value);
    }
    if (v > 141) {
        Field(doc.m_showPowerText);
        Field(doc.m_showPower);
        Field(doc.m_reservedA);
        // This overrides the voltage text setting that ResultsAndView read earlier, so it has to
        // come later in the walk. The power display itself, unlike its text, keeps its saved
        // state.
        if (!Storing()) {
            // Text displays start switched off whatever was saved.
            doc.m_showPowerText = doc.m_showVoltageText = doc.m_showCurrentText = 0;
            doc.m_powerTextShown = doc.m_voltageTextShown = doc.m_currentTextShown = false;
            doc.m_powerShown = doc.m_showPower != 0;
        }
    }
}

void CircuitBody::StateFields(int kind, bool second) {
    AnalysisStateRecords& state = *Records().analysisState;
    // The four conditions exclude one another, so a call handles one record in one direction;
    // `second` picks the later set of fields that V149Block stores.
    if (Storing() && !second) state.WriteStateFields(m_ar, m_doc, kind);
    if (!Storing() && !second) state.ReadStateFields(m_ar, m_doc, kind);
    if (Storing() && second) state.WriteSecondStateFields(m_ar, m_doc, kind);
    if (!Storing() && second) state.ReadSecondStateFields(m_ar, m_doc, kind);
}

void CircuitBody::AnalysisStateFields() {
    const uint16_t v = m_v;
    StateFields(3, false);
    // A reference into the engine interface: the fields read below land there directly, with no
    // copying back.
    CSimIF::StateDisplayScaling& d = SimIFOf(m_doc).m_displayScaling;
    if (v > 141) {
        Field(d.voltageZeroMidpoint);
        Field(d.voltageRange);
        Field(d.voltageMax);
        Field(d.voltageMin);
        Field(d.currentZeroMinimum);
        Field(d.currentRange);
        Field(d.currentMax);
        Field(d.currentMin);
        Field(d.powerRange);
        Field(d.powerMax);
        Field(d.powerMin);
    }
    // These three flags came a version after the block above and follow it in the file, so they
    // cannot be moved up beside the fields they resemble.
    if (v > 142)
        for (int32_t* value : {&d.voltageZeroMinimum, &d.powerZeroMinimum, &d.powerZeroMidpoint})
            Field(*value);
    // The order 0, 2, 1 is the file's own. Kind 3 was already handled at the top, since it is
    // present in every version that reaches this step.
    if (v > 144)
        for (int kind : {0, 2, 1}) StateFields(kind, false);
    if (v >= 146) {
        AnalysisStateRecords& state = *Records().analysisState;
        Record([&](Archive& ar, CCktDoc& doc) { state.WriteSteadyState(ar, doc); },
               [&](Archive& ar, CCktDoc& doc) { state.ReadSteadyState(ar, doc); });
    }
}

void CircuitBody::V149Block() {
    const uint16_t v = m_v;
    // The kinds run in the same order as their first state fields, 3 and then 0, 2, 1; sorting
    // them would hand the records to the wrong kinds.
    for (int kind : {3, 0, 2, 1}) StateFields(kind, true);
    // Not exact: if the count does not match the file's list of copies, fewer records than copies
    // held are accepted and go to the first ones.
    if (v > 150) CopySettings(3, false);
    if (v > 151) Word(m_doc.m_showPageBoundaries);
    if (v > 152)
        EachPart([&](CPart& p) { p.WriteDisplaySwitches(m_ar); },
                 [&](CPart& p) { p.ReadDisplaySwitches(m_ar); });
    // Held as 16-bit words though the members are wider, so a margin or resolution above 32767
    // would not come back as it was.
    if (v > 153) {
        for (int32_t* value :
             {&m_doc.m_printTopMargin, &m_doc.m_printLeftMargin, &m_doc.m_printBottomMargin,
              &m_doc.m_printRightMargin, &m_doc.m_printoutResolution})
            Word(*value);
    }
}

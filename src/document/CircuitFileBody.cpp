// The body of the circuit file after its header: the element arrays, the
// shared models, the settings and the per-part records, each in the file's
// order and under its version gate, both ways.
#include "document/CircuitFileBody.h"

#include <algorithm>
#include <vector>

#include "behaviors/Behavior.h"
#include "behaviors/PrimitiveModel.h"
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

CircuitFileRecords& Records() { return CircuitFileRecords::Get(); }

// Every circuit document holds its engine interface from its defaults on.
CSimIF& SimIFOf(CCktDoc& doc) { return *doc.GetSimIF(); }

// The last analysis kind whose result a file of that version holds.
int LastResultKind(uint16_t v) {
    if (v <= 32) return 20;
    if (v <= 34) return 21;
    if (v <= 38) return 27;
    if (v <= 115) return 28;
    return 29;
}

// The number of per-kind words of the blocks of items 27 and 28.
int KindWordCount(uint16_t v) { return v <= 115 ? 29 : 30; }

int GraphSettingsRecordCount(uint16_t v) {
    if (v > 126 || (v >= 116 && v <= 122)) return 30;
    if (v >= 94 && v <= 115) return 29;
    return 0;
}

int32_t Flag(bool b) { return b ? 1 : 0; }

void WriteStrings(Archive& ar, const std::vector<std::string>& strings) {
    ar.WriteCount(static_cast<uint32_t>(strings.size()));
    for (const std::string& s : strings) ar.WriteString(s);
}

void ReadStrings(Archive& ar, std::vector<std::string>& strings) {
    const uint32_t count = ar.ReadCount();
    // Every string takes at least its length byte.
    if (count > ar.Bytes().size() - ar.Position()) ar.Fail("string array longer than the file");
    strings.clear();
    for (uint32_t i = 0; i < count; ++i) strings.push_back(ar.ReadString());
}

// A count of graph copies that names more copies than the engine interface
// holds would send their records to nothing: the file is damaged.
int ReadCopyCount(Archive& ar, CCktDoc& doc, bool exact) {
    const int count = ar.ReadWord();
    const int held = Records().graphCopies->CopyCount(doc);
    if (count > held || (exact && count != held)) {
        ar.Fail("graph copy count " + std::to_string(count) + " against " + std::to_string(held) +
                " copies held");
    }
    return count;
}

}  // namespace

std::vector<CPart*> CircuitParts(CCktDoc& doc) {
    std::vector<CPart*> parts;
    for (CElementInList* element : doc.GetParts()) {
        if (auto* part = dynamic_cast<CPart*>(element)) parts.push_back(part);
    }
    return parts;
}

void WriteColorToArchive(Archive& ar, COLORREF color) {
    ar.WriteWord(static_cast<uint16_t>(GetRValue(color)));
    ar.WriteWord(static_cast<uint16_t>(GetGValue(color)));
    ar.WriteWord(static_cast<uint16_t>(GetBValue(color)));
}

void ReadColorFromArchive(Archive& ar, COLORREF& color) {
    const uint16_t red = ar.ReadWord();
    const uint16_t green = ar.ReadWord();
    const uint16_t blue = ar.ReadWord();
    color = RGB(red & 0xFF, green & 0xFF, blue & 0xFF);
}

void CCktDoc::SaveFontToArchive(Archive& ar, const LogFont& font) {
    ar << font.height << font.width << font.escapement << font.orientation << font.weight;
    for (uint8_t b : {font.italic, font.underline, font.strikeOut, font.charSet, font.outPrecision,
                      font.clipPrecision, font.quality, font.pitchAndFamily})
        ar.WriteByte(b);
    ar.WriteString(std::string(font.faceName, strnlen(font.faceName, sizeof(font.faceName))));
}

void CCktDoc::LoadFontFromArchive(Archive& ar, LogFont& font) {
    LogFont read;
    ar >> read.height >> read.width >> read.escapement >> read.orientation >> read.weight;
    for (uint8_t* b :
         {&read.italic, &read.underline, &read.strikeOut, &read.charSet, &read.outPrecision,
          &read.clipPrecision, &read.quality, &read.pitchAndFamily})
        *b = ar.ReadByte();
    const std::string face = ar.ReadString();
    // The face keeps room for its terminating zero.
    face.copy(read.faceName, sizeof(read.faceName) - 1);
    font = read;
}

// ---- writing ----------------------------------------------------------------------

void CircuitBodyWriter::WriteLeadingItems() {
    const uint16_t v = FileVersionWritten;
    CCktDoc& doc = m_doc;
    doc.GetParts().Serialize(m_ar);
    doc.GetWires().Serialize(m_ar);
    if (v <= 37) doc.GetNodes().Serialize(m_ar);
    doc.GetSegments().Serialize(m_ar);
    doc.GetVertices().Serialize(m_ar);
    doc.GetLetters().Serialize(m_ar);
    Records().simIF->Write(m_ar, doc);
    doc.GetDevModels().Serialize(m_ar);
    m_lists.processModels.Serialize(m_ar);
    if (v >= 53) {
        m_lists.behaviors.Serialize(m_ar);
    } else {
        m_lists.behaviors.Serialize(m_ar);
        if (v > 5) m_lists.macros.Serialize(m_ar);
    }
    WriteSettings();
}

void CircuitBodyWriter::WriteSettings() {
    const uint16_t v = FileVersionWritten;
    Archive& ar = m_ar;
    CCktDoc& doc = m_doc;
    CSimIF& simIF = SimIFOf(doc);
    if (v > 6) {
        ar << doc.m_showAllPartsInBrowser << doc.m_showSymbolInBrowser;
        ar << simIF.m_probesInDb << simIF.m_probesInDegrees << simIF.m_keepRuns
           << simIF.m_replaceResults << simIF.m_refreshMode;
        ar << doc.m_subcktHeader;
    }
    if (v == 75 || v == 76) WriteShowSwitches();
    if (v > 10) ar << doc.m_circuitFontFace << doc.m_circuitFontSize;
    if (v > 19) {
        Records().results->Write(ar, doc, LastResultKind(v));
        ar.WriteFloat(static_cast<float>(doc.m_zoomFactor));
        ar << doc.m_showGrid << doc.m_showVoltageText << doc.m_showNodeNames;
    }
    if (v > 25 && v < 70) Records().digitalTraces->WriteResultsDocument(ar, doc);
    if (v > 69) Records().digitalTraces->WriteTemplate(ar, doc);
    if (v > 31) ar.WriteByte(static_cast<uint8_t>(doc.GetCircuitMode()));
    if (v > 32) WriteStrings(ar, doc.m_includeFiles);
    if (v > 39) {
        // Files before version 100 hold the two override flags the other
        // way round, as their reader expects.
        auto stored = [v](int32_t flag) { return v < 100 ? int32_t{flag == 0 ? 1 : 0} : flag; };
        ar << stored(doc.overrideDelays) << static_cast<int16_t>(doc.delayMode);
        ar << doc.customTplh << doc.customTphl;
        ar << doc.initialConditionMode << stored(doc.overrideInitialConditions)
           << doc.conflictAfterViolation << doc.alertViolations << doc.useHL;
        doc.customInitialValue.Serialize(ar);
        ar << Flag(doc.showHighZAsHigh);
        ar << doc.stepInterval;
    }
    if (v > 40) ar.WriteWord(doc.colorWiresByValue ? 1 : 0);
    if (v > 51) ar.WriteWord(static_cast<uint16_t>(doc.GetCircuitMode()));
    if (v > 55) ar << doc.m_password;
    if (v > 59) {
        doc.m_resTolerance.Serialize(ar);
        doc.m_capTolerance.Serialize(ar);
        doc.m_spareTolerance.Serialize(ar);
        ar << doc.m_resTolText << doc.m_capTolText << doc.m_spareTolText;
    }
    if (v == 75 || v == 76) {
        doc.m_indTolerance.Serialize(ar);
        ar << doc.m_indTolText;
    }
    if (v > 64) {
        for (const LogFont* font :
             {&doc.textFont, &doc.m_refNameFont, &doc.m_valueFont, &doc.m_partStaticFont})
            CCktDoc::SaveFontToArchive(ar, *font);
        for (COLORREF color :
             {doc.m_freeTextColor, doc.m_refNameColor, doc.m_valueColor, doc.m_partStaticColor})
            WriteColorToArchive(ar, color);
    }
    if (v > 66) {
        ar.WriteDWord(doc.highWireColor);
        ar.WriteDWord(doc.lowWireColor);
        ar.WriteDWord(doc.m_segmentColor);
        ar.WriteDWord(doc.m_vertexColor);
    }
    if (v > 67) ar << doc.m_netlistTitle;
    if (v > 76) WriteV77Block();
    if (v > 79 && v < 91)
        for (int kind = 0; kind < KindWordCount(v); ++kind) ar.WriteDWord(0);
}

void CircuitBodyWriter::WriteShowSwitches() {
    CCktDoc& doc = m_doc;
    m_ar << doc.m_showTitles << doc.m_showDeviceNames << doc.m_showPinNames << doc.m_showPartValues
         << doc.m_showPartText;
}

void CircuitBodyWriter::WriteV77Block() {
    const uint16_t v = FileVersionWritten;
    WriteShowSwitches();
    m_doc.m_indTolerance.Serialize(m_ar);
    m_ar << m_doc.m_indTolText;
    if (v < 91) {
        for (int kind = 0; kind < KindWordCount(v); ++kind) {
            m_ar.WriteWord(100);
            m_ar.WriteDWord(0);
        }
    }
}

void CircuitBodyWriter::WriteTrailingItems() {
    const uint16_t v = FileVersionWritten;
    Archive& ar = m_ar;
    CCktDoc& doc = m_doc;
    const std::vector<CPart*> parts = CircuitParts(doc);
    if (v > 89) {
        for (CPart* part : parts) {
            part->WritePackageRecord(ar);
            if (part->GetBehavior() != nullptr) part->GetBehavior()->WritePinExtraFlags(ar);
        }
    }
    if (const int records = GraphSettingsRecordCount(v); records > 0)
        Records().graphSettings->WriteKindRecords(ar, doc, records);
    if (v > 96) Records().userParams->Write(ar, doc);
    if (v > 97) ar << doc.m_symbolClass;
    if (v > 99) {
        Records().titleBlock->Write(ar, doc);
        ar << doc.m_snapToGrid << doc.m_gravityPixels << doc.m_gridSpacing;
        ar << doc.m_titleBoxScale;
    }
    if (v > 109) Records().graphSettings->WriteDocument(ar, doc);
    if (v > 123) WriteV124Block(parts);
    if (v > 127) WriteV128Block(parts);
    if (v > 130) WriteV131Block(parts);
    if (v > 147)
        for (CPart* part : parts) part->WriteAliasFlags(ar);
    if (v > 148) WriteV149Block(parts);
    if (v > 154)
        for (CPart* part : parts) part->WriteSecondPinLabels(ar);
}

void CircuitBodyWriter::WriteV124Block(const std::vector<CPart*>& parts) {
    GraphCopyRecords& copies = *Records().graphCopies;
    for (CPart* part : parts)
        if (part->GetBehavior() != nullptr) part->GetBehavior()->WriteTrailer1(m_ar);
    const int count = copies.CopyCount(m_doc);
    m_ar.WriteWord(static_cast<uint16_t>(count));
    for (int i = 0; i < count; ++i) copies.WriteCopy(m_ar, m_doc, i);
    Records().digitalTraces->WriteTemplateExtra(m_ar, m_doc);
}

void CircuitBodyWriter::WriteV128Block(const std::vector<CPart*>& parts) {
    for (CPart* part : parts)
        if (part->GetBehavior() != nullptr) part->GetBehavior()->WriteTrailer2(m_ar);
    for (bool shared : {m_doc.m_resSharedModel, m_doc.m_capSharedModel, m_doc.m_indSharedModel,
                        m_doc.m_spareSharedModel})
        m_ar.WriteWord(shared ? 1 : 0);
    WriteCopySettings(1);
}

void CircuitBodyWriter::WriteCopySettings(int which) {
    GraphCopyRecords& copies = *Records().graphCopies;
    const int count = copies.CopyCount(m_doc);
    m_ar.WriteWord(static_cast<uint16_t>(count));
    for (int i = 0; i < count; ++i)
        if (copies.HasCopy(m_doc, i)) copies.WriteSettings(m_ar, m_doc, i, which);
}

void CircuitBodyWriter::WriteV131Block(const std::vector<CPart*>& parts) {
    const uint16_t v = FileVersionWritten;
    Archive& ar = m_ar;
    CCktDoc& doc = m_doc;
    ar.WriteWord(static_cast<uint16_t>(doc.m_showPadNames));
    for (CPart* part : parts)
        if (part->GetSymbol() != nullptr) part->GetSymbol()->StoreObjectExtras(ar);
    WriteAnalysisStateFields();
    ar << doc.m_tiePartNamesToDevices;
    doc.GetPartPackages().Serialize(ar);
    for (CPart* part : parts) part->WriteExtendedRecord(ar);
    for (CElementInList* element : doc.GetLetters())
        if (element != nullptr) static_cast<CLetter*>(element)->StoreLinks(ar);
    if (v > 137) ar.WriteWord(static_cast<uint16_t>(doc.m_use_x_for_noModelPins));
    if (v > 139) {
        WriteCopySettings(2);
        ar << doc.m_showVoltages << doc.m_showCurrents;
    }
    if (v > 140) {
        ar << doc.m_useLogForVoltageNodeSize << doc.m_useLogForVoltageNodeColor
           << doc.m_useLogForBranchCurrentSize << doc.m_useLogForBranchCurrentColor
           << doc.m_use_x_for_noModelPins;
    }
    if (v > 141) ar << doc.m_showPowerText << doc.m_showPower << doc.m_reservedA;
}

void CircuitBodyWriter::WriteAnalysisStateFields() {
    const uint16_t v = FileVersionWritten;
    AnalysisStateRecords& state = *Records().analysisState;
    state.WriteStateFields(m_ar, m_doc, 3);
    if (v > 141) {
        const CSimIF::CarriedDisplaySettings& d = SimIFOf(m_doc).m_carriedDisplay;
        m_ar << d.long1 << d.word1 << d.text1 << d.text2 << d.long2 << d.word2 << d.text3 << d.text4
             << d.word3 << d.text5 << d.text6;
    }
    if (v > 142)
        for (int32_t value : SimIFOf(m_doc).m_carriedDisplay.values) m_ar << value;
    if (v > 144)
        for (int kind : {0, 2, 1}) state.WriteStateFields(m_ar, m_doc, kind);
    if (v >= 146) state.WriteSteadyState(m_ar, m_doc);
}

void CircuitBodyWriter::WriteV149Block(const std::vector<CPart*>& parts) {
    const uint16_t v = FileVersionWritten;
    for (int kind : {3, 0, 2, 1})
        Records().analysisState->WriteSecondStateFields(m_ar, m_doc, kind);
    if (v > 150) WriteCopySettings(3);
    if (v > 151) m_ar.WriteWord(static_cast<uint16_t>(m_doc.m_showPageBoundaries));
    if (v > 152)
        for (CPart* part : parts) part->WriteDisplaySwitches(m_ar);
    if (v > 153) {
        for (int32_t value :
             {m_doc.m_printTopMargin, m_doc.m_printLeftMargin, m_doc.m_printBottomMargin,
              m_doc.m_printRightMargin, m_doc.m_printoutResolution})
            m_ar.WriteShort(static_cast<int16_t>(value));
    }
}

// ---- reading ----------------------------------------------------------------------

void CircuitBodyReader::ReadLeadingItems() {
    const uint16_t v = FileVersionRead;
    CCktDoc& doc = m_doc;
    doc.GetParts().Serialize(m_ar);
    doc.GetWires().Serialize(m_ar);
    if (v <= 37) doc.GetNodes().Serialize(m_ar);
    doc.GetSegments().Serialize(m_ar);
    doc.GetVertices().Serialize(m_ar);
    doc.GetLetters().Serialize(m_ar);
    doc.AdoptLoadedElements();
    Records().simIF->Read(m_ar, doc);
    doc.GetDevModels().Serialize(m_ar);
    ReadModelList(m_lists.processModels, Z9_CLASS(CPrimitiveModel));
    ReadModelList(m_lists.behaviors, Z9_CLASS(CBehavior));
    if (v < 53 && v > 5) ReadModelList(m_lists.macros, Z9_CLASS(CBehavior));
    ReadSettings();
}

void CircuitBodyReader::ReadModelList(CMyObArray& list, const ClassRecord* cls) {
    list.SetElementClass(cls);
    list.Serialize(m_ar);
    for (CElementInList* element : list) {
        if (element == nullptr) continue;
        // The temporary list's own hold, counted so that the document's
        // reference is a second one.
        if (element->GetRefCount() == 0) element->SetRefCount(1);
    }
}

void CircuitBodyReader::ReadSettings() {
    const uint16_t v = FileVersionRead;
    Archive& ar = m_ar;
    CCktDoc& doc = m_doc;
    CSimIF& simIF = SimIFOf(doc);
    if (v > 6) {
        ar >> doc.m_showAllPartsInBrowser >> doc.m_showSymbolInBrowser;
        ar >> simIF.m_probesInDb >> simIF.m_probesInDegrees >> simIF.m_keepRuns >>
            simIF.m_replaceResults >> simIF.m_refreshMode;
        ar >> doc.m_subcktHeader;
    }
    if (v == 75 || v == 76) ReadShowSwitches();
    if (v > 10) ar >> doc.m_circuitFontFace >> doc.m_circuitFontSize;
    if (v > 19) {
        Records().results->Read(ar, doc, LastResultKind(v));
        doc.m_zoomFactor = ar.ReadFloat();
        ar >> doc.m_showGrid >> doc.m_showVoltageText >> doc.m_showNodeNames;
        if (v < 140) doc.m_showNodeNames = doc.m_showVoltageText = 0;
        doc.m_voltageTextShown = doc.m_showVoltageText != 0;
        doc.m_nodeNamesShown = doc.m_showNodeNames != 0;
    }
    if (v > 25 && v < 70) Records().digitalTraces->ReadResultsDocument(ar, doc);
    if (v > 69) Records().digitalTraces->ReadTemplate(ar, doc);
    int mode = 1;
    if (v > 31) mode = ar.ReadByte();
    if (v > 32) ReadStrings(ar, doc.m_includeFiles);
    if (v > 39) ReadDigitalOptions();
    if (v > 40) doc.colorWiresByValue = ar.ReadWord() != 0;
    if (v > 51) mode = ar.ReadShort();
    doc.RestoreCircuitMode(mode);
    if (v > 55) {
        ar >> doc.m_password;
        doc.m_passwordEnabled = !doc.m_password.empty();
    }
    if (v > 59) {
        doc.m_resTolerance.Serialize(ar);
        doc.m_capTolerance.Serialize(ar);
        doc.m_spareTolerance.Serialize(ar);
        ar >> doc.m_resTolText >> doc.m_capTolText >> doc.m_spareTolText;
    }
    if (v == 75 || v == 76) {
        doc.m_indTolerance.Serialize(ar);
        ar >> doc.m_indTolText;
    }
    if (v > 64) {
        for (LogFont* font :
             {&doc.textFont, &doc.m_refNameFont, &doc.m_valueFont, &doc.m_partStaticFont})
            CCktDoc::LoadFontFromArchive(ar, *font);
        for (COLORREF* color :
             {&doc.m_freeTextColor, &doc.m_refNameColor, &doc.m_valueColor, &doc.m_partStaticColor})
            ReadColorFromArchive(ar, *color);
    }
    if (v > 66) {
        doc.highWireColor = ar.ReadDWord();
        doc.lowWireColor = ar.ReadDWord();
        doc.m_segmentColor = ar.ReadDWord();
        doc.m_vertexColor = ar.ReadDWord();
    }
    if (v > 67) ar >> doc.m_netlistTitle;
    if (v > 76) ReadV77Block();
    if (v > 79 && v < 91)
        for (int kind = 0; kind < KindWordCount(v); ++kind) ar.ReadDWord();
}

void CircuitBodyReader::ReadDigitalOptions() {
    Archive& ar = m_ar;
    CCktDoc& doc = m_doc;
    ar >> doc.overrideDelays;
    doc.delayMode = ar.ReadShort();
    ar >> doc.customTplh >> doc.customTphl;
    ar >> doc.initialConditionMode >> doc.overrideInitialConditions >> doc.conflictAfterViolation >>
        doc.alertViolations >> doc.useHL;
    doc.customInitialValue.Serialize(ar);
    doc.showHighZAsHigh = ar.ReadLong() != 0;
    ar >> doc.stepInterval;
    if (FileVersionRead < 100) {
        // Older files stored these two the other way round.
        doc.overrideDelays = doc.overrideDelays == 0 ? 1 : 0;
        doc.overrideInitialConditions = doc.overrideInitialConditions == 0 ? 1 : 0;
    }
}

void CircuitBodyReader::ReadShowSwitches() {
    CCktDoc& doc = m_doc;
    m_ar >> doc.m_showTitles >> doc.m_showDeviceNames >> doc.m_showPinNames >>
        doc.m_showPartValues >> doc.m_showPartText;
}

void CircuitBodyReader::ReadV77Block() {
    const uint16_t v = FileVersionRead;
    ReadShowSwitches();
    m_doc.m_indTolerance.Serialize(m_ar);
    m_ar >> m_doc.m_indTolText;
    if (v < 91) {
        for (int kind = 0; kind < KindWordCount(v); ++kind) {
            m_ar.ReadWord();
            m_ar.ReadDWord();
        }
    }
}

void CircuitBodyReader::ReadPartPackageRecords() {
    if (FileVersionRead <= 89) return;
    for (CPart* part : CircuitParts(m_doc)) {
        part->ReadPackageRecord(m_ar);
        if (part->GetBehavior() != nullptr) part->GetBehavior()->ReadPinExtraFlags(m_ar);
    }
}

void CircuitBodyReader::ReadTrailingItems() {
    const uint16_t v = FileVersionRead;
    Archive& ar = m_ar;
    CCktDoc& doc = m_doc;
    const std::vector<CPart*> parts = CircuitParts(doc);
    if (const int records = GraphSettingsRecordCount(v); records > 0)
        Records().graphSettings->ReadKindRecords(ar, doc, records);
    if (v > 96) Records().userParams->Read(ar, doc);
    if (v > 97)
        ar >> doc.m_symbolClass;
    else
        doc.m_symbolClass = 0;
    if (v > 99) {
        Records().titleBlock->Read(ar, doc);
        ar >> doc.m_snapToGrid >> doc.m_gravityPixels >> doc.m_gridSpacing;
        ar >> doc.m_titleBoxScale;
    }
    if (v > 109) Records().graphSettings->ReadDocument(ar, doc);
    if (v > 123) ReadV124Block(parts);
    if (v > 127) ReadV128Block(parts);
    if (v > 130) ReadV131Block(parts);
    if (v > 147)
        for (CPart* part : parts) part->ReadAliasFlags(ar);
    if (v > 148) ReadV149Block(parts);
    if (v > 154)
        for (CPart* part : parts) part->ReadSecondPinLabels(ar);
}

void CircuitBodyReader::ReadV124Block(const std::vector<CPart*>& parts) {
    for (CPart* part : parts)
        if (part->GetBehavior() != nullptr) part->GetBehavior()->ReadTrailer1(m_ar);
    const int count = m_ar.ReadWord();
    for (int i = 0; i < count; ++i)
        Records().graphCopies->ReadCopy(m_ar, m_doc, FileVersionRead > 124);
    Records().digitalTraces->ReadTemplateExtra(m_ar, m_doc);
}

void CircuitBodyReader::ReadV128Block(const std::vector<CPart*>& parts) {
    for (CPart* part : parts)
        if (part->GetBehavior() != nullptr) part->GetBehavior()->ReadTrailer2(m_ar);
    for (bool* shared : {&m_doc.m_resSharedModel, &m_doc.m_capSharedModel, &m_doc.m_indSharedModel,
                         &m_doc.m_spareSharedModel})
        *shared = m_ar.ReadWord() != 0;
    // Every copy held reads its record, so the count must be theirs.
    const int count = ReadCopyCount(m_ar, m_doc, true);
    ReadCopySettings(count, 1);
}

void CircuitBodyReader::ReadCopySettings(int count, int which) {
    GraphCopyRecords& copies = *Records().graphCopies;
    for (int i = 0; i < count; ++i)
        if (copies.HasCopy(m_doc, i)) copies.ReadSettings(m_ar, m_doc, i, which);
}

void CircuitBodyReader::ReadV131Block(const std::vector<CPart*>& parts) {
    const uint16_t v = FileVersionRead;
    Archive& ar = m_ar;
    CCktDoc& doc = m_doc;
    doc.m_showPadNames = ar.ReadShort();
    for (CPart* part : parts)
        if (part->GetSymbol() != nullptr) part->GetSymbol()->LoadObjectExtras(ar);
    ReadAnalysisStateFields();
    ar >> doc.m_tiePartNamesToDevices;
    doc.GetPartPackages().Serialize(ar);
    for (CElementInList* element : doc.GetPartPackages()) {
        if (element == nullptr) continue;
        if (!element->TakeLoadCount()) element->AddRef();
    }
    for (CPart* part : parts) part->ReadExtendedRecord(ar);
    for (CElementInList* element : doc.GetLetters())
        if (element != nullptr) static_cast<CLetter*>(element)->LoadLinks(ar);
    if (v > 137) doc.m_use_x_for_noModelPins = ar.ReadShort();
    if (v > 139) {
        ReadCopySettings(ReadCopyCount(ar, doc, false), 2);
        ar >> doc.m_showVoltages >> doc.m_showCurrents;
        doc.m_voltagesShown = doc.m_showVoltages != 0;
        doc.m_currentsShown = doc.m_showCurrents != 0;
    }
    if (v > 140) {
        ar >> doc.m_useLogForVoltageNodeSize >> doc.m_useLogForVoltageNodeColor >>
            doc.m_useLogForBranchCurrentSize >> doc.m_useLogForBranchCurrentColor >>
            doc.m_use_x_for_noModelPins;
    }
    if (v > 141) {
        ar >> doc.m_showPowerText >> doc.m_showPower >> doc.m_reservedA;
        // Text displays start switched off whatever was saved.
        doc.m_showPowerText = doc.m_showVoltageText = doc.m_showCurrentText = 0;
        doc.m_powerTextShown = doc.m_voltageTextShown = doc.m_currentTextShown = false;
        doc.m_powerShown = doc.m_showPower != 0;
    }
}

void CircuitBodyReader::ReadAnalysisStateFields() {
    const uint16_t v = FileVersionRead;
    AnalysisStateRecords& state = *Records().analysisState;
    state.ReadStateFields(m_ar, m_doc, 3);
    if (v > 141) {
        CSimIF::CarriedDisplaySettings& d = SimIFOf(m_doc).m_carriedDisplay;
        m_ar >> d.long1 >> d.word1 >> d.text1 >> d.text2 >> d.long2 >> d.word2 >> d.text3 >>
            d.text4 >> d.word3 >> d.text5 >> d.text6;
    }
    if (v > 142)
        for (int32_t& value : SimIFOf(m_doc).m_carriedDisplay.values) m_ar >> value;
    if (v > 144)
        for (int kind : {0, 2, 1}) state.ReadStateFields(m_ar, m_doc, kind);
    if (v >= 146) state.ReadSteadyState(m_ar, m_doc);
}

void CircuitBodyReader::ReadV149Block(const std::vector<CPart*>& parts) {
    const uint16_t v = FileVersionRead;
    for (int kind : {3, 0, 2, 1}) Records().analysisState->ReadSecondStateFields(m_ar, m_doc, kind);
    if (v > 150) ReadCopySettings(ReadCopyCount(m_ar, m_doc, false), 3);
    if (v > 151) m_doc.m_showPageBoundaries = m_ar.ReadShort();
    if (v > 152)
        for (CPart* part : parts) part->ReadDisplaySwitches(m_ar);
    if (v > 153) {
        for (int32_t* value :
             {&m_doc.m_printTopMargin, &m_doc.m_printLeftMargin, &m_doc.m_printBottomMargin,
              &m_doc.m_printRightMargin, &m_doc.m_printoutResolution})
            *value = m_ar.ReadShort();
    }
}

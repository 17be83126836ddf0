#include "document/CircuitFile.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "behaviors/BehPin.h"
#include "behaviors/Behavior.h"
#include "behaviors/ModelClass.h"
#include "behaviors/PrimitiveModel.h"
#include "document/CircuitCommandHooks.h"
#include "document/CircuitFileBody.h"
#include "document/CircuitFileRecords.h"
#include "document/CktDoc.h"
#include "document/CktDocHooks.h"
#include "document/OldCircuitOpen.h"
#include "engine/SimIF.h"
#include "model/GeometryRoutines.h"
#include "parts/Part.h"
#include "platform/Archive.h"
#include "platform/DeepStack.h"
#include "platform/FileVersion.h"
#include "platform/Ui.h"

void WriteCircuitHeader(Archive& ar, uint16_t version) {
    ar.WriteDWord(0);
    ar.WriteWord(version);
    ar.WriteRaw(kCircuitSignature, sizeof(kCircuitSignature));
    uint8_t filler[kCircuitFillerSize];
    for (uint8_t& byte : filler) byte = 'z';
    filler[kCircuitFillerSize - 1] = 0;
    ar.WriteRaw(filler, sizeof(filler));
}

uint16_t ScanCircuitSignature(Archive& ar) {
    // The two bytes read just before the current one.
    uint8_t beforeLast = 0, last = 0;
    auto next = [&ar] {
        if (ar.AtEnd()) throw ArchiveError("end of file before the circuit signature");
        return ar.ReadByte();
    };
    for (;;) {
        const uint8_t byte = next();
        if (byte != static_cast<uint8_t>(kCircuitSignature[0])) {
            beforeLast = last;
            last = byte;
            continue;
        }
        const uint16_t version = static_cast<uint16_t>(beforeLast | (last << 8));
        uint8_t previous = byte;
        size_t matched = 1;
        for (; matched < sizeof(kCircuitSignature); ++matched) {
            const uint8_t current = next();
            if (current != static_cast<uint8_t>(kCircuitSignature[matched])) {
                // The byte that ended the attempt is not tried as a start.
                beforeLast = previous;
                last = current;
                break;
            }
            previous = current;
        }
        if (matched == sizeof(kCircuitSignature)) return version;
    }
}

void SkipCircuitFiller(Archive& ar) {
    uint8_t filler[kCircuitFillerSize];
    ar.ReadRaw(filler, sizeof(filler));
}

bool CCktDoc::ReadCircuitHeader(Archive& ar) {
    try {
        const uint16_t version = ScanCircuitSignature(ar);
        m_versionRead = static_cast<int16_t>(version);
        FileVersionRead = version;
        return true;
    } catch (const ArchiveError&) {
        // Reading on with a version the file never gave would take the body
        // for something it is not; the open fails instead.
        Ui::Get().MessageBox("Problem opening circuit.", MsgButtons::Ok, MsgIcon::Warning);
        return false;
    }
}

// ---- the whole file ---------------------------------------------------------------

namespace {

constexpr const char* kProblemOpening = "Problem opening circuit.";

// The message of a failed open, naming the file when it is known.
std::string ProblemOpening(const std::string& path) {
    return path.empty() ? std::string(kProblemOpening) : kProblemOpening + ("\n" + path);
}

constexpr const char* kDigitalRefused =
    "Digital circuits can't be stored in Fernhill format.  The way that the input and output "
    "ports are handled has changed too much.";

// Positions of files before version 100 are in grid cells of this many units.
constexpr int32_t kOldGridUnits = 96;

class OldGridFactorScope {
public:
    explicit OldGridFactorScope(int32_t factor) : m_saved(OldFileGridFactor) {
        OldFileGridFactor = factor;
    }
    ~OldGridFactorScope() { OldFileGridFactor = m_saved; }
    OldGridFactorScope(const OldGridFactorScope&) = delete;
    OldGridFactorScope& operator=(const OldGridFactorScope&) = delete;

private:
    int32_t m_saved;
};

// Puts a model read from the file into the document's list, with the
// list's reference, unless the list holds it already.
void AdoptLoadedModel(CMyObArray& documentList, CElementInList* model) {
    if (model == nullptr || documentList.FindElement(model) >= 0) return;
    int slot = 0;
    documentList.AddElement(model, slot);
    model->AddRef();
}

void MergeLoadedModels(CCktDoc& doc, CircuitModelLists& lists, uint16_t v) {
    for (CElementInList* model : lists.processModels)
        AdoptLoadedModel(doc.GetProcessModels(), model);
    for (CMyObArray* list : {&lists.behaviors, &lists.macros}) {
        for (CElementInList* element : *list) {
            AdoptLoadedModel(doc.GetBehaviors(), element);
            // Older files left the macro behaviors' descriptors to the reader.
            if (element != nullptr && v < 53 && list == &lists.macros)
                static_cast<CBehavior*>(element)->UpdateDevInfo();
        }
    }
}

// The view divides by the scales and steps by the grid, so a value a
// damaged or hostile file holds that no view could use gives way as it is
// read: a scale that is no positive number or absurdly large, or a grid step
// below one, to what the document had before the read (its settings, or the
// built-in default when those are no better); a view scale otherwise out of
// the view's range to the nearest end of it.
struct ViewScales {
    double zoomFactor;
    double titleBoxScale;
    int32_t gridSpacing;
};

// A million times past the view's range no zoom dialog or older file gives.
constexpr double kAbsurdZoom = CCktDoc::kMaxViewScale * 1e6;
// A title block a thousand times its size covers far more than any page.
constexpr double kAbsurdTitleBoxScale = 1000.0;

bool IsUsableScale(double value, double absurd) {
    return std::isfinite(value) && value > 0 && value < absurd;
}

double UsableOr(double read, double before, double builtIn, double absurd) {
    if (IsUsableScale(read, absurd)) return read;
    return IsUsableScale(before, absurd) ? before : builtIn;
}

void KeepUsableViewScales(CCktDoc& doc, const ViewScales& before) {
    const CircuitDefaults builtIn;
    doc.m_zoomFactor =
        std::clamp(UsableOr(doc.m_zoomFactor, before.zoomFactor, builtIn.ZoomFactor, kAbsurdZoom),
                   CCktDoc::kMinViewScale, CCktDoc::kMaxViewScale);
    doc.m_titleBoxScale = UsableOr(doc.m_titleBoxScale, before.titleBoxScale,
                                   builtIn.TitleBoxScale / 100.0, kAbsurdTitleBoxScale);
    if (doc.m_gridSpacing < 1) doc.m_gridSpacing = before.gridSpacing;
}

void ReadCircuit(Archive& ar, CCktDoc& doc) {
    const ViewScales before{doc.m_zoomFactor, doc.m_titleBoxScale, doc.m_gridSpacing};
    const uint16_t v = ScanCircuitSignature(ar);
    doc.m_versionRead = static_cast<int16_t>(v);
    FileVersionRead = v;
    if (v < 100) {
        doc.m_snapToGrid = 1;
        doc.m_gridSpacing = 12;
    }
    // Circuits older than this keep their archive in a compound file: read
    // as a plain file they give an empty circuit, and the opener reads them
    // again from the compound file's document stream.
    if (v < 17 && !doc.m_readingCompoundFile) return;
    SkipCircuitFiller(ar);
    OldGridFactorScope grid(v < 100 ? kOldGridUnits : 1);
    CircuitModelLists lists;
    DocumentLoadScope loading(doc);
    ar.ReadWhole([&] {
        CircuitBody body(ar, doc, lists);
        body.LeadingItems();
        MergeLoadedModels(doc, lists, v);
        if (v < 53)
            doc.FixupAfterOldLoad(lists.processModels, lists.behaviors, lists.macros);
        else
            doc.RelinkModelsAfterLoad(lists.processModels, lists.behaviors);
        body.PartPackageRecords();
        body.TrailingItems();
        if (v < 133)
            doc.RebuildPackagesAfterLoad();
        else
            doc.LinkPackagesAfterLoad();
        if (v >= 53) doc.FixupAfterLoad();
        // The wires have dropped the model pins they listed. Earlier saves
        // listed there the pins of the mixed-signal converters, which no
        // record holds: such a pin is named by nothing now and goes, and
        // the circuit the user drew is all there.
        ar.DiscardUnadopted(Z9_CLASS(CBehPin));
    });
    // Labels of nets the file no longer has go; with node numbers shown,
    // every net gets its label.
    doc.RefreshNodeLabels(false);
    KeepUsableViewScales(doc, before);
}

// The steps every successful read ends with.
void AfterLoad(CCktDoc& doc) {
    doc.wiringOutOfDate = true;
    CircuitFileRecords::Get().digitalTraces->AfterRead(doc);
    if (doc.GetCircuitMode() == 0) doc.ResetDigitalSim(1);
}

// A version 1.1 or older logic-simulator circuit: its version word, then
// the loader's own sections. The loader reports a file it cannot follow
// and the document keeps what was read, though not as that file's: a save
// of part of a circuit must never take the place of the whole. A No to one
// of the loader's questions abandons the open.
bool LoadOldCircuit(Archive& ar, CCktDoc& doc, const std::string& path) {
    const OldCircuitOpen& open = OldCircuitOpen::Get();
    if (ar.Bytes().size() < ar.Position() + 2) {
        ShowMessage(ProblemOpening(path), MsgButtons::Ok, MsgIcon::Warning);
        doc.m_loadFailed = true;
        return false;
    }
    const uint16_t v = static_cast<uint16_t>(ar.ReadShort());
    doc.m_versionRead = static_cast<int16_t>(v);
    FileVersionRead = v;
    DocumentLoadScope loading(doc);
    OldCircuitRead read = OldCircuitRead::Whole;
    RunWithDeepStack([&] { read = open.load(ar, doc, open.oldLogic); });
    if (read == OldCircuitRead::Declined) {
        doc.m_loadFailed = true;
        return false;
    }
    doc.m_loadFailed = false;
    doc.m_bReadInPart = read == OldCircuitRead::Broken;
    AfterLoad(doc);
    return true;
}

// Takes the messages of a read that only checks a file: the user hears of
// its outcome once, from the save.
class QuietUi : public Ui {
public:
    MsgAnswer MessageBox(const std::string&, MsgButtons buttons, MsgIcon) override {
        return FirstButton(buttons);
    }
    std::optional<std::string> ChooseOpenFile(const FileChooserRequest&) override { return {}; }
    std::optional<std::string> ShowSaveChooser(const FileChooserRequest&) override { return {}; }
    std::optional<COLORREF> ChooseColor(COLORREF) override { return {}; }
    std::optional<FontChoice> ChooseFont(const FontChoice&) override { return {}; }
};

// `path` names the file in the message of a failed read; empty for an
// archive of no file.
bool LoadCircuit(Archive& ar, CCktDoc& doc, const std::string& path = {}) {
    if (OldCircuitOpen::Get().Active()) return LoadOldCircuit(ar, doc, path);
    bool ok = false;
    RunWithDeepStack([&] {
        try {
            ReadCircuit(ar, doc);
            ok = true;
        } catch (const std::exception&) {
            // Told below, on the calling thread; the document is discarded.
        }
    });
    doc.m_loadFailed = !ok;
    if (!ok) {
        ShowMessage(ProblemOpening(path), MsgButtons::Ok, MsgIcon::Warning);
        return false;
    }
    // Here, on the thread the conflict dialog may open on.
    doc.MergeSameNamedProcessModels();
    AfterLoad(doc);
    return true;
}

}  // namespace

void WriteCircuitFile(Archive& ar, CCktDoc& doc, CircuitFileExtras extras) {
    CircuitModelLists lists;
    doc.ClearModelsInUse();
    doc.MarkModelsInUse(false, true);
    doc.BuildProcessModelList(lists.processModels);
    if (FileVersionWritten >= 53) {
        doc.BuildBehaviorList(lists.behaviors);
    } else {
        doc.BuildSubcktBehaviorList(lists.behaviors);
        doc.BuildMacroBehaviorList(lists.macros);
    }
    FileVersionRead = FileVersionWritten;
    WriteCircuitHeader(ar, FileVersionWritten);
    CircuitBody body(ar, doc, lists, extras);
    body.LeadingItems();
    body.PartPackageRecords();
    body.TrailingItems();
    lists.Forget();
}

namespace {

bool StoreCircuit(Archive& ar, CCktDoc& doc, bool autosave, CircuitFileExtras extras = {}) {
    const bool olderFormat = FileVersionWritten < 91;
    if (olderFormat && doc.IsPureDigitalMode()) {
        ShowMessage(kDigitalRefused, MsgButtons::Ok, MsgIcon::Warning);
        return false;
    }
    if (doc.wiringOutOfDate && !autosave) doc.UpdateWires(false, true, false);
    doc.PrepareForSave();
    std::unique_ptr<CCktDoc::OldFormatSnapshot> snapshot;
    if (olderFormat) snapshot = doc.DowngradeForOldFormat();
    struct Restore {
        CCktDoc& doc;
        const CCktDoc::OldFormatSnapshot* snapshot;
        ~Restore() {
            if (snapshot != nullptr) doc.RestoreAfterOldFormat(*snapshot);
        }
    } restore{doc, snapshot.get()};
    RunWithDeepStack([&] { WriteCircuitFile(ar, doc, extras); });
    return true;
}

// What a save may leave out so that the rest opens again, tried in this
// order, and how the user is told of it.
struct SaveForm {
    CircuitFileExtras extras;
    const char* leftOut;
};
constexpr SaveForm kSaveForms[] = {
    {{true, true}, nullptr},
    {{true, false}, "graphs"},
    {{false, true}, "simulation results"},
    {{false, false}, "simulation results and graphs"},
};

constexpr const char* kCircuitWouldNotOpen =
    "The circuit was not saved: as it stands it would not open again, so the file was left as "
    "it was.";

std::string LeftOutMessage(const char* leftOut) {
    return std::string("The circuit was saved without its ") + leftOut +
           ": they would not have opened again.";
}

}  // namespace

CircuitModelLists::CircuitModelLists() {
    processModels.SetElementClass(Z9_CLASS(CPrimitiveModel));
    behaviors.SetElementClass(Z9_CLASS(CBehavior));
    macros.SetElementClass(Z9_CLASS(CBehavior));
}

CircuitModelLists::~CircuitModelLists() = default;

void CircuitModelLists::Forget() {
    for (CMyObArray* list : {&processModels, &behaviors, &macros}) {
        list->RemoveAll();
        list->ResetCounters();
    }
}

bool CCktDoc::ReadCircuitQuietly(const std::vector<uint8_t>& bytes, std::string* reason) {
    QuietUi quiet;
    const ScopedUiInstall install(quiet);
    const FileVersionScope versions(FileVersionRead, FileVersionWritten);
    bool ok = false;
    RunWithDeepStack([&] {
        try {
            Archive ar(bytes);
            ReadCircuit(ar, *this);
            ok = true;
        } catch (const std::exception& e) {
            if (reason != nullptr) *reason = e.what();
        }
    });
    m_loadFailed = !ok;
    if (!ok) ReleaseElements();
    return ok;
}

bool CircuitBytesReopen(const std::vector<uint8_t>& bytes, std::string* reason) {
    CCktDoc scratch;
    const bool read = scratch.ReadCircuitQuietly(bytes, reason);
    // Never shown, filed or run: its end tells the engine session, the
    // project and the application nothing.
    scratch.m_loadFailed = true;
    return read;
}

bool CCktDoc::SerializeCircuit(Archive& ar, bool autosave) {
    return ar.IsStoring() ? StoreCircuit(ar, *this, autosave) : LoadCircuit(ar, *this);
}

void CCktDoc::Serialize(Archive& ar) {
    if (!SerializeCircuit(ar))
        throw ArchiveError(ar.IsStoring() ? "the circuit was not written"
                                          : "the circuit was not read");
}

bool CCktDoc::OnOpenDocument(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        ShowMessage(path + " was not found.", MsgButtons::Ok, MsgIcon::Error);
        return false;
    }
    DeleteContents();
    // Dirty while loading, so a half-read document is never taken for saved.
    SetModifiedFlag(true);
    std::vector<uint8_t> bytes;
    const bool compound = IsCompoundFileMode();
    if (!ReadDocumentBytes(path, bytes)) {
        m_loadFailed = true;
        if (!compound) ShowMessage(ProblemOpening(path), MsgButtons::Ok, MsgIcon::Warning);
        return false;
    }
    Archive ar(bytes);
    m_readingCompoundFile = compound;
    const bool read = LoadCircuit(ar, *this, path);
    m_readingCompoundFile = false;
    if (!read) {
        // What a failed read built goes at once, as the document's end
        // would let it go: nobody is left with half a circuit.
        ReleaseElements();
        return false;
    }
    SetModifiedFlag(false);
    return true;
}

bool CCktDoc::OnSaveDocument(const std::string& path) {
    TellDroppedItems();
    // What is written must open again: a file the reader would refuse is
    // never put in place of the one on disk. What the circuit keeps beside
    // itself gives way first, so the user's circuit is always saved.
    for (const SaveForm& form : kSaveForms) {
        Archive ar;
        bool stored = false;
        {
            // The first write has told the user what a write tells.
            QuietUi quiet;
            std::optional<ScopedUiInstall> install;
            if (&form != kSaveForms) install.emplace(quiet);
            try {
                stored = StoreCircuit(ar, *this, false, form.extras);
            } catch (const std::exception&) {
                continue;
            }
        }
        if (!stored) return false;
        if (!CircuitBytesReopen(ar.Bytes())) continue;
        // An autosave still writing could land over a save to its own name.
        FinishAutosave();
        if (!WriteArchiveFile(ar, path)) return false;
        NoteSavedUndoPosition();
        if (form.leftOut != nullptr)
            ShowMessage(LeftOutMessage(form.leftOut), MsgButtons::Ok, MsgIcon::Warning);
        return true;
    }
    ShowMessage(kCircuitWouldNotOpen, MsgButtons::Ok, MsgIcon::Error);
    return false;
}

void CCktDoc::SetPathName(const std::string& path, bool addToRecentList) {
    const std::string before = GetPathName();
    CDocument::SetPathName(path, addToRecentList);
    if (GetPathName() != before) CircuitCommandHooks::Get().ShowCircuitTitle(*this);
}

void CCktDoc::RestoreCircuitMode(int mode) {
    if (CSimIF* simIF = GetSimIF()) simIF->m_circuitMode = mode;
}

void CCktDoc::PrepareForSave() {
    CktDocHooks& hooks = CktDocHooks::Get();
    // An edit still open in the view belongs in the file.
    hooks.EndEditUpdate(*this);
    if (wiringOutOfDate) UpdateWires(false, true, false);
    if (m_fileKind == 0) hooks.SetLoadMode(0x8000);
    if (m_fileKind == 1) hooks.SetLoadMode(0x4000);
    int position = 0;
    for (CElementInList* model : m_behaviors)
        if (model != nullptr) model->SetIndex(position++);
    position = 0;
    for (CElementInList* model : m_processModels)
        if (model != nullptr) model->SetIndex(position++);
}

// ---- models in use ----------------------------------------------------------------

namespace {

// The kinds the document shares between parts and the file stores once,
// named by the parts through their model index.
bool IsSharedKind(const CBehavior& model) {
    if (model.IsDigitalModel()) return false;
    const ModelGroup group = ModelClassToGroup(model.GetModelClass());
    return group == kGroupSubckt || group == kGroupParamMacro;
}

// The document's models marked in use, in its order, then the marked ones
// parts hold that the document does not list.
template <class Model, class Pick>
std::vector<Model*> CollectInUse(CCktDoc& doc, CMyObArray& documentList, Pick pick) {
    std::vector<Model*> chosen;
    auto take = [&](CElementInList* element) {
        auto* model = dynamic_cast<Model*>(element);
        if (model == nullptr || !pick(*model)) return;
        if (std::find(chosen.begin(), chosen.end(), model) == chosen.end()) chosen.push_back(model);
    };
    for (CElementInList* element : documentList) take(element);
    for (CPart* part : CircuitParts(doc)) {
        CBehavior* behavior = part->GetBehavior();
        if (behavior == nullptr) continue;
        take(behavior);
        take(behavior->GetProcessModel());
    }
    return chosen;
}

// The file's list of the models chosen; each takes its position as its index.
template <class Model>
void FillInUseList(const std::vector<Model*>& chosen, CMyObArray& list) {
    list.RemoveAll();
    for (Model* element : chosen) {
        element->SetIndex(list.GetSize());
        list.Add(element);
    }
    list.SetSizeMark(list.GetSize());
    list.SetLiveCount(list.GetSize());
}

template <class Model, class Pick>
void BuildInUseList(CCktDoc& doc, CMyObArray& documentList, CMyObArray& list, Pick pick) {
    FillInUseList(CollectInUse<Model>(doc, documentList, pick), list);
}

}  // namespace

std::vector<CPrimitiveModel*> CCktDoc::ProcessModelsInUse() {
    return CollectInUse<CPrimitiveModel>(*this, m_processModels,
                                         [](const CPrimitiveModel& m) { return m.IsInUse(); });
}

void CCktDoc::BuildProcessModelList(CMyObArray& list) { FillInUseList(ProcessModelsInUse(), list); }

void CCktDoc::BuildBehaviorList(CMyObArray& list) {
    BuildInUseList<CBehavior>(*this, m_behaviors, list, [](const CBehavior& m) {
        return m.IsMarkedInUse() && IsSharedKind(m);
    });
}

void CCktDoc::BuildSubcktBehaviorList(CMyObArray& list) {
    BuildInUseList<CBehavior>(*this, m_behaviors, list, [](const CBehavior& m) {
        return m.IsMarkedInUse() && IsSharedKind(m) &&
               ModelClassToGroup(m.GetModelClass()) == kGroupSubckt;
    });
}

void CCktDoc::BuildMacroBehaviorList(CMyObArray& list) {
    BuildInUseList<CBehavior>(*this, m_behaviors, list, [](const CBehavior& m) {
        return m.IsMarkedInUse() && IsSharedKind(m) &&
               ModelClassToGroup(m.GetModelClass()) == kGroupParamMacro;
    });
}

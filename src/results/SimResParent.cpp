#include "results/SimResParent.h"

#include <algorithm>
#include <exception>
#include <optional>

#include "model/GeometryRoutines.h"
#include "platform/Archive.h"
#include "platform/FileVersion.h"
#include "platform/Ui.h"
#include "results/SimulationResult.h"

namespace {

constexpr const char* kVersionQuestion =
    "File version for R9 Ozavu 2 simulation results document seems incorrect.  Are you sure "
    "that this is the correct document type? (no will abort the open operation)";
constexpr const char* kFilter = ".zsr|*.zsr|All Files (*.*)|*.*||";

// Five colours of three words each.
void SkipOldColors(Archive& ar) {
    for (int i = 0; i < 15; ++i) ar.ReadWord();
}

}  // namespace

Z9_IMPLEMENT_SERIAL(CSimResParent, CDocument, 0x80000011u)

CSimResParent::CSimResParent() {
    SetResult(PendingResult.Get());
    if (m_result != nullptr) m_result->SetResultsDocument(this);
    // The result belongs to this document now; a second document must not
    // take it too.
    PendingResult = {};
    CurrentResultsDocument = this;
}

CSimResParent::~CSimResParent() {
    SetResult(nullptr);
    if (CurrentResultsDocument == this) CurrentResultsDocument = nullptr;
}

void CSimResParent::SetResult(CSimulationResult* result) {
    if (result != nullptr) result->AddRef();
    CSimulationResult* old = m_result;
    m_result = result;
    if (old != nullptr) {
        // The old result must not tell this document about its end.
        if (old->GetDocument() == this) old->SetResultsDocument(nullptr);
        old->Release();
    }
}

void CSimResParent::ForgetResult(const CSimulationResult* result) {
    if (m_result == result) m_result = nullptr;
}

void CSimResParent::NotifySignalAdded(TSignal&) {}

bool CSimResParent::CanCloseFrame(CFrameWnd*) { return true; }

void CSimResParent::DeleteContents() { SetResult(nullptr); }

// ---- graphs ----------------------------------------------------------------------

void CSimResParent::AddGraph(CGraphDoc* graph) {
    if (!HasGraph(graph)) m_graphs.push_back(graph);
}

bool CSimResParent::HasGraph(const CGraphDoc* graph) const {
    return std::find(m_graphs.begin(), m_graphs.end(), graph) != m_graphs.end();
}

void CSimResParent::RemoveGraph(const CGraphDoc* graph) { std::erase(m_graphs, graph); }

// ---- the file -----------------------------------------------------------------------

void CSimResParent::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        Store(ar);
    } else {
        Load(ar);
    }
}

void CSimResParent::Store(Archive& ar) {
    const uint16_t version = FileVersionWritten;
    ar.WriteWord(version);
    ar.WriteObject(m_result);
    if (version > 43 && version < 71)
        ar.WriteShort(m_result != nullptr && m_result->m_aliasShownLink != 0 ? 1 : 0);
    const ResultsFileSettings& s = m_settings;
    ar << s.a1 << s.a2 << s.b1 << s.b2 << s.c;
    ar.WriteRaw(s.d.data(), s.d.size());
    ar << s.e << s.f;
    ar.WriteShort(static_cast<int16_t>(s.g));
    ar << s.h;
    ar.WriteRaw(s.i.data(), s.i.size());
    ar << s.j1 << s.j2;
}

void CSimResParent::Load(Archive& ar) {
    m_declined = false;
    const uint16_t version = ar.ReadWord();
    if (version < 10 || version > 500) {
        if (ShowMessage(kVersionQuestion, MsgButtons::YesNo, MsgIcon::Question) == MsgAnswer::No) {
            PendingResult = {};
            SetResult(nullptr);
            SchematicAbortFlag = true;
            m_declined = true;
            return;
        }
    }
    const FileVersionScope scope(version, FileVersionWritten);
    auto* result = ar.ReadObjectAs<CSimulationResult>();
    ar.Adopt(result);
    SetResult(result);
    if (result != nullptr) result->SetResultsDocument(this);
    PendingResult = LiveLink<CSimulationResult>(result);
    if (version > 43 && version < 71) {
        const bool link = ar.ReadShort() != 0;
        if (result != nullptr) result->m_aliasShownLink = link ? 1 : 0;
    }
    if (version > 48 && version < 100) ar.ReadShort();
    if (version > 60 && version < 91) SkipFontRecords(ar, 6);
    if (version > 64 && version < 91) SkipOldColors(ar);
    ResultsFileSettings& s = m_settings;
    ar >> s.a1 >> s.a2 >> s.b1 >> s.b2 >> s.c;
    ar.ReadRaw(s.d.data(), s.d.size());
    ar >> s.e >> s.f;
    s.g = ar.ReadShort();
    ar >> s.h;
    ar.ReadRaw(s.i.data(), s.i.size());
    ar >> s.j1 >> s.j2;
    if (version > 100) {
        s.b1 = 0;
        s.b2 = 0;
        if (result != nullptr) {
            result->m_copied2 = 0;
            result->m_graph = 0;
        }
    }
}

bool CSimResParent::OnOpenDocument(const std::string& path) {
    if (!CDocument::OnOpenDocument(path)) return false;
    m_readFromFile = true;
    if (m_declined) return false;
    SetPathName(path);
    if (m_result != nullptr) m_result->SetResultsDocument(this);
    return true;
}

bool CSimResParent::DoSave(const std::string& path, bool replace) {
    FileChooserRequest request;
    request.title = replace ? "Save As" : "Save a Copy As";
    request.fileName = path;
    if (request.fileName.empty()) {
        request.fileName = GetPathName();
        if (replace && request.fileName.empty()) request.fileName = ProposedFileName();
    }
    request.defaultExt = "zsr";
    request.filter = kFilter;
    request.flags = kOfnOverwritePrompt | kOfnHideReadOnly | kOfnPathMustExist;
    const std::optional<std::string> chosen = Ui::Get().ChooseSaveFile(request);
    // The file is replaced in one step, so a failed save leaves any earlier
    // file as it was: nothing half written to remove.
    if (!chosen || !OnSaveDocument(*chosen)) return false;
    if (replace) SetPathName(*chosen);
    return true;
}

void CSimResParent::ComputeMonteCarloMeasures() {}

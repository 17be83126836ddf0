// The application's netlist commands: a new netlist, a ".net" file opened
// in a window and run-ready, and any text file taken as a new netlist.
#include <fstream>
#include <string>

#include "analysis/NetlistDoc.h"
#include "app/CircuitProject.h"
#include "app/CommandIds.h"
#include "app/FrontEndApp.h"
#include "platform/DocManager.h"
#include "platform/DocTemplate.h"
#include "platform/Ui.h"
#include "platform/View.h"

namespace {

constexpr int kNetlistTemplate = 700;

// Cuts at the first dot, not the last: "amp.v2.net" gives "amp". A title with no dot, or with its
// only dot in front as in ".net", comes back whole, so a non-empty title never turns empty here.
std::string BaseTitle(const std::string& title) {
    const size_t dot = title.find('.');
    return dot == std::string::npos || dot == 0 ? title : title.substr(0, dot);
}

// A text file as a netlist's text: CR before every lone LF, bytes with the
// high bit dropped, trailing white space cut and one CR LF at the end.
std::string ReadNetlistText(const std::string& path, bool& read) {
    std::ifstream in(path, std::ios::binary);
    // Taken before the loop, because reading up to the end of the file puts the stream in a failed
    // state too.
    read = static_cast<bool>(in);
    std::string text;
    char previous = '\0';
    for (char c; in.get(c);) {
        if (static_cast<unsigned char>(c) >= 0x80) continue;
        // `previous` is the last byte kept, so "a\nb" becomes "a\r\nb" while an existing "\r\n"
        // passes unchanged.
        if (c == '\n' && previous != '\r') text += '\r';
        text += c;
        previous = c;
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n'))
        text.pop_back();
    // An empty file and one that can't be opened both give just "\r\n"; `read` is what tells them
    // apart.
    return text + "\r\n";
}

}  // namespace

CDocument* Z9FrontEndApp::NewNetlistDocument(const std::string& text, CCktDoc* circuit) {
    CDocTemplate* tmpl = Template(kNetlistTemplate);
    if (tmpl == nullptr) return nullptr;
    NetlistApp.settings = this;
    // OpenDocumentFile gets only an empty path and a flag, so the text and the circuit wait in
    // NetlistApp during the call. Both are reset afterwards so that a later open doesn't find
    // them.
    NetlistApp.pendingText = text;
    NetlistApp.pendingCircuit = circuit;
    CDocument* doc = tmpl->OpenDocumentFile({}, true);
    NetlistApp.pendingText.clear();
    NetlistApp.pendingCircuit = nullptr;
    return doc;
}

void Z9FrontEndApp::OnNewNetlist() {
    auto* doc = dynamic_cast<CNetlistDoc*>(NewNetlistDocument("Circuit\r\n\r\n.end\r\n"));
    // The cast also gives null when no document was made. Without a workspace the netlist stays
    // open but gets no project.
    if (doc == nullptr || !m_pWorkspace) return;
    auto* project = new CCircuitProject();
    project->SetTitle(doc->GetTitle());
    m_pWorkspace->AddProject(project);
    project->SetNetlist(doc, doc->GetSimIF());
    // The link runs both ways: FileNetlistUnderProject reads this pointer to see that a netlist
    // already has its project.
    doc->m_project = project;
    m_pWorkspace->SetActiveProject(project);
}

CDocument* Z9FrontEndApp::OpenNetlistFile(const std::string& path, bool addToProject) {
    m_strPendingTitle.clear();
    NetlistApp.settings = this;
    // Reset so that a document from an earlier open isn't refreshed again; RefreshLoadedNetlist
    // does nothing while this is null.
    NetlistApp.loaded = nullptr;
    m_bAddToProject = addToProject;
    CDocTemplate* tmpl = Template(kNetlistTemplate);
    if (tmpl == nullptr) return nullptr;
    CDocument* doc = nullptr;
    try {
        doc = tmpl->OpenDocumentFile(path, true);
    } catch (const std::exception&) {
        ShowMessage("Past proper return point for netlist.");
        bool read = false;
        const std::string text = ReadNetlistText(path, read);
        return NewNetlistDocument(text);
    }
    RefreshLoadedNetlist();
    if (doc != nullptr) {
        if (CView* view = static_cast<CNetlistDoc*>(doc)->GetNetlistView())
            if (CFrameWnd* frame = view->GetParentFrame()) frame->ActivateFrame();
        // The member is tested, not the parameter, so a change made to it during the open counts.
        if (m_bAddToProject) FileNetlistUnderProject(doc);
    }
    m_bAddToProject = true;
    return doc;
}

void Z9FrontEndApp::RefreshLoadedNetlist() {
    CNetlistDoc* doc = NetlistApp.loaded;
    if (doc == nullptr) return;
    doc->SetText(doc->m_text);
    doc->SetText(doc->BuildDeck());
    // Comes after both SetText calls, so that a netlist just loaded counts as unmodified.
    doc->SetModifiedFlag(false);
    doc->WriteDeckFile();
}

void Z9FrontEndApp::FileNetlistUnderProject(CDocument* doc) {
    auto* netlist = dynamic_cast<CNetlistDoc*>(doc);
    if (netlist == nullptr || !m_pWorkspace) return;
    if (netlist->m_project != nullptr) {
        m_pWorkspace->SetActiveProject(netlist->m_project);
        return;
    }
    CCircuitProject* project = m_pWorkspace->FindProjectBySource(doc->GetTitle());
    // A project found by the title is reused only while it has neither netlist nor circuit.
    // Otherwise a new one is made: "amp.net" asks for the title "amp", which
    // MakeUniqueProjectTitle may change in place before the project takes it.
    if (project == nullptr || project->m_pNetlist != nullptr || project->m_pCircuit != nullptr) {
        project = new CCircuitProject();
        std::string title = BaseTitle(doc->GetTitle());
        m_pWorkspace->MakeUniqueProjectTitle(title, project);
        project->SetTitle(title);
        project->m_location = doc->GetPathName();
        m_pWorkspace->AddProject(project);
    }
    project->SetNetlist(doc, netlist->GetSimIF());
    netlist->m_project = project;
    m_pWorkspace->SetActiveProject(project);
}

void Z9FrontEndApp::OnOpenNetlist() {
    std::string path;
    if (!GetDocManager()->DoPromptFileName(path, {}, kOfnHideReadOnly | kOfnFileMustExist, true,
                                           Template(kNetlistTemplate)))
        return;
    OpenNetlistFile(path, true);
}

void Z9FrontEndApp::OnOpenNetlistText() {
    FileChooserRequest request;
    request.flags = kOfnHideReadOnly | kOfnOverwritePrompt;
    request.filter = "Netlists (*.net)|*.net|Text files (*.txt)|*.txt|All Files (*.*)|*.*||";
    const std::optional<std::string> path = Ui::Get().ChooseOpenFile(request);
    if (!path) return;
    bool read = false;
    const std::string text = ReadNetlistText(*path, read);
    if (!read) {
        ShowMessage("File " + *path + " can't be opened.");
        return;
    }
    // Only the text is handed on, not the path, so the new netlist has no tie to the chosen file,
    // and it isn't filed under a project here.
    NewNetlistDocument(text);
}

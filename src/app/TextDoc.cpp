/*
 * Keeps a text document whose current text lives in its window's text control, or in m_text when
 * there is no window. Loading normalises the bytes into m_text and then fills the control; saving
 * first pulls the control's text back into m_text, so edits made since are in the control alone. A
 * document that belongs to a project detaches itself from it when closed or destroyed.
 */
#include "app/TextDoc.h"

#include "app/CircuitProject.h"
#include "app/CommandIds.h"
#include "app/FrontEndApp.h"
#include "platform/View.h"

Z9_IMPLEMENT_SERIAL(CTextDoc, CDocument, ClassRecord::kVersionable | 3)

std::string NormaliseReadText(const std::string& bytes) {
    // Text ends at the first zero byte, bare line feeds gain a carriage return, and trailing
    // blanks shrink to one line end: "a\nb\r\n \n" becomes "a\r\nb\r\n". Empty input gives a
    // single line end.
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 16 + 2);
    for (char c : bytes) {
        if (c == '\0') break;
        if (c == '\n' && (text.empty() || text.back() != '\r')) text += '\r';
        text += c;
    }
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.back())) text.pop_back();
    text += "\r\n";
    return text;
}

std::string ControlTextOf(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // The carriage return of a pair is dropped and a lone one becomes a line feed, so
        // "a\r\nb\rc" gives "a\nb\nc".
        if (text[i] != '\r') {
            out += text[i];
        } else if (i + 1 == text.size() || text[i + 1] != '\n') {
            out += '\n';
        }
    }
    return out;
}

std::string CrLfTextOf(const std::string& controlText) {
    std::string out;
    out.reserve(controlText.size() + controlText.size() / 16);
    for (char c : controlText) {
        // Expects text without carriage returns, as ControlTextOf gives; an existing pair would
        // end up with two.
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

CTextDoc::CTextDoc() {
    AddCommand(ID_FILE_SAVE, [this](int) { DoFileSave(); });
    AddCommand(ID_FILE_SAVE_AS, [this](int) { DoSave({}); });
    AddCommand(ID_FILE_CLOSE, [this](int) {
        if (SaveModified()) OnCloseDocument();
    });
}

CTextDoc::~CTextDoc() {
    if (m_pProject != nullptr) {
        CCircuitProject* project = m_pProject;
        // Cleared before the call, so code that looks at m_pProject meanwhile finds no project.
        m_pProject = nullptr;
        project->RemoveTextWindow(this);
    }
}

TextControl* CTextDoc::GetTextControl() const {
    // The log view is asked first, so it wins when both views have a control.
    for (CView* view : {GetLogView(), GetTextView()})
        if (auto* control = dynamic_cast<TextControl*>(view)) return control;
    return nullptr;
}

bool CTextDoc::IsModified() const {
    // With a control present its flag alone decides, which is why SetModifiedFlag sets both.
    const TextControl* control = GetTextControl();
    return control != nullptr ? control->GetModify() : CDocument::IsModified();
}

void CTextDoc::SetModifiedFlag(bool modified) {
    CDocument::SetModifiedFlag(modified);
    if (TextControl* control = GetTextControl()) control->SetModify(modified);
}

void CTextDoc::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        // A document without a window writes the text it holds, not an
        // empty file: reports and project members live windowless too.
        if (TextControl* control = GetTextControl()) {
            control->EmptyUndoBuffer();
            std::string out;
            const size_t count = control->StreamText(out, TextControl::Stream::Out);
            // A run's log may be a gigabyte: the text is moved, not copied.
            out.resize(count);
            m_text = std::move(out);
        }
        ar.WriteRaw(m_text.data(), m_text.size());
        // The closing zero is the mark at which the reading loop below stops.
        ar.WriteByte(0);
        return;
    }
    if (Z9FrontEndApp* app = Z9FrontEndApp::Get()) app->m_strPendingTitle.clear();
    std::string bytes;
    // The end of the file, like a read error, ends the text.
    while (!ar.AtEnd()) {
        const auto c = static_cast<char>(ar.ReadByte());
        if (c == '\0') break;
        bytes += c;
    }
    m_text = NormaliseReadText(bytes);
    if (TextControl* control = GetTextControl()) {
        // The control is given a copy, so m_text stays as normalised whatever the streaming does
        // to its argument.
        std::string shown = m_text;
        control->StreamText(shown, TextControl::Stream::In);
    }
    UpdateAllViews(nullptr);
}

void CTextDoc::OnCloseDocument() {
    if (CCircuitProject* project = m_pProject) {
        // With the link cleared here, the destructor does not report to the project a second time.
        m_pProject = nullptr;
        project->LetTextWindowGo(this);
        if (project->HasNoOpenDocuments() || project->HasNoOpenGraphsTextsOrSource())
            project->CloseAllDocuments();
    }
    CDocument::OnCloseDocument();
}

bool CTextDoc::CanCloseFrame(CFrameWnd* frame) {
    // A document with a log view lets its frame close without asking the base class.
    if (GetLogView() != nullptr) return true;
    return CDocument::CanCloseFrame(frame);
}

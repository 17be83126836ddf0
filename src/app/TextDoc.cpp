#include "app/TextDoc.h"

#include "app/CircuitProject.h"

Z9_IMPLEMENT_SERIAL(CTextDoc, CDocument, ClassRecord::kVersionable | 3)

std::string NormaliseReadText(const std::string& bytes) {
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

CTextDoc::~CTextDoc() {
    if (m_pProject != nullptr) {
        CCircuitProject* project = m_pProject;
        m_pProject = nullptr;
        project->RemoveTextWindow(this);
    }
}

void CTextDoc::Serialize(Archive& ar) {
    if (ar.IsStoring()) {
        ar.WriteRaw(m_text.data(), m_text.size());
        ar.WriteByte(0);
        return;
    }
    std::string bytes;
    // The end of the file, like a read error, ends the text.
    while (!ar.AtEnd()) {
        const auto c = static_cast<char>(ar.ReadByte());
        if (c == '\0') break;
        bytes += c;
    }
    m_text = NormaliseReadText(bytes);
    UpdateAllViews(nullptr);
}

void CTextDoc::OnCloseDocument() {
    if (CCircuitProject* project = m_pProject) {
        m_pProject = nullptr;
        project->RemoveTextWindow(this);
        if (project->HasNoOpenDocuments() || project->HasNoOpenGraphsTextsOrSource())
            project->CloseAllDocuments();
    }
    CDocument::OnCloseDocument();
}

bool CTextDoc::CanCloseFrame(CFrameWnd* frame) {
    if (GetLogView() != nullptr) return true;
    return CDocument::CanCloseFrame(frame);
}

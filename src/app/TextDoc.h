#pragma once
// The plain-text document behind text windows and simulation logs. Its
// file is the text's bytes and one zero byte; reading stops at the first
// zero byte and gives every line a carriage return + line feed.
#include <string>

#include "platform/Document.h"

class CCircuitProject;

class CTextDoc : public CDocument {
    Z9_DECLARE_SERIAL(CTextDoc)

public:
    CTextDoc() = default;
    // Still in a project: leaves it.
    ~CTextDoc() override;

    // What the view shows; the view streams its edits here before a save.
    std::string m_text;
    CCircuitProject* m_pProject = nullptr;

    void Serialize(Archive& ar) override;
    // Leaves the project, closing it when nothing else of it is open.
    void OnCloseDocument() override;
    // A log window closes without the save question.
    bool CanCloseFrame(CFrameWnd* frame) override;

    CView* GetTextView() const { return FindView("CTextView"); }
    CView* GetLogView() const { return FindView("CLogView"); }
};

// The text as the reader normalises it: up to the first zero byte, each
// lone line feed preceded by a carriage return, trailing white space
// replaced by one carriage return + line feed.
std::string NormaliseReadText(const std::string& bytes);

#pragma once
// The plain-text document behind text windows and simulation logs. Its
// file is the text's bytes and one zero byte; reading stops at the first
// zero byte and gives every line a carriage return + line feed.
#include <string>

#include "platform/Document.h"

class CCircuitProject;

// The control of a window that shows a text document: its text moves in
// and out as plain text with CR LF line ends, and it keeps the modified
// mark the document reports.
class TextControl {
public:
    enum class Stream { In, Out };
    virtual ~TextControl() = default;
    // Out: the control's text is appended to `text`. In: the control's text
    // becomes `text`, which is consumed. Answers the characters streamed.
    virtual size_t StreamText(std::string& text, Stream direction) = 0;
    virtual void EmptyUndoBuffer() = 0;
    virtual bool GetModify() const = 0;
    virtual void SetModify(bool modified) = 0;
};

class CTextDoc : public CDocument {
    Z9_DECLARE_SERIAL(CTextDoc)

public:
    // Save, Save As and Close reach the document from its window.
    CTextDoc();
    // Still in a project: leaves it.
    ~CTextDoc() override;

    // What the view shows; the view streams its edits here before a save.
    std::string m_text;
    CCircuitProject* m_pProject = nullptr;

    // The window's control keeps the mark while there is one.
    bool IsModified() const override;
    void SetModifiedFlag(bool modified = true) override;

    void Serialize(Archive& ar) override;
    // Leaves the project, closing it when nothing else of it is open.
    void OnCloseDocument() override;
    // A log window closes without the save question.
    bool CanCloseFrame(CFrameWnd* frame) override;

    CView* GetTextView() const { return FindView("CTextView"); }
    CView* GetLogView() const { return FindView("CLogView"); }
    // The control of the log view, or else of the text view; none without.
    TextControl* GetTextControl() const;
};

// The text as the reader normalises it: up to the first zero byte, each
// lone line feed preceded by a carriage return, trailing white space
// replaced by one carriage return + line feed.
std::string NormaliseReadText(const std::string& bytes);

// Text with CR LF line ends as a text control holds it, one '\n' per line
// end (a lone CR ends a line too), and back.
std::string ControlTextOf(const std::string& text);
std::string CrLfTextOf(const std::string& controlText);

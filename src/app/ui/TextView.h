#pragma once
// A plain text window: a text file, a report or a project's text member,
// editable, saved through its document.
#include <QMarginsF>
#include <QPlainTextEdit>

#include "app/TextDoc.h"
#include "platform/View.h"

class CTextView : public QPlainTextEdit, public CView, public TextControl {
    Q_OBJECT
public:
    explicit CTextView(QWidget* parent = nullptr);

    const char* ClassName() const override { return "CTextView"; }
    void OnInitialUpdate() override;
    // The control draws its own text; a document update has nothing to add.
    void OnUpdate(CView*, long) override {}

    // TextControl
    size_t StreamText(std::string& text, Stream direction) override;
    void EmptyUndoBuffer() override;
    bool GetModify() const override;
    void SetModify(bool modified) override;

    // Printed pages keep these margins, in inches.
    QMarginsF PageMargins() const { return m_pageMargins; }
    void OnPrint();

private:
    QMarginsF m_pageMargins;
};

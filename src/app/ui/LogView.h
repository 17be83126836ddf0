#pragma once
// A log window: the engine's text of one run of a project, read-only; also
// a report window without a project.
#include <QPlainTextEdit>

#include "app/LogWindow.h"
#include "platform/View.h"

class CLogView : public QPlainTextEdit, public CView, public RunLogView {
    Q_OBJECT
public:
    // `sharedFont` is the font of every log window; a window takes it when
    // it opens and when its own Choose Font replaces it.
    CLogView(LogFont& sharedFont, QWidget* parent = nullptr);

    const char* ClassName() const override { return "CLogView"; }
    void OnInitialUpdate() override;
    void OnUpdate(CView* sender, long hint) override;

    void SetText(const std::string& text);
    void SetTextChars(const char* text) { SetText(text ? text : ""); }
    void SetTextChars(const std::string& text) override { SetText(text); }
    void BringUpSmall() override;
    void SetTabStops(const std::vector<int>& twips) override;
    std::string GetText() const;
    void ApplyLogFont();

    void OnSave();
    void OnChooseFont();
    void OnPrint();
    void OnToolBar();
    void OnRun();

    LogWindow& Rules() { return m_rules; }

private:
    void AddLogCommands();

    LogWindow m_rules;
    LogFont& m_sharedFont;
};

#pragma once
// The window of a netlist document: its deck as plain editable text, the
// simulation bars while it is active, and its printed pages with fixed
// margins. The document reads the text back whenever it builds or runs.
#include "app/FrontEndApp.h"
#include "app/ui/TextView.h"

class CNetlistDoc;

class CNetlistView : public CTextView, public NetlistControl {
    Q_OBJECT
public:
    explicit CNetlistView(QWidget* parent = nullptr);
    ~CNetlistView() override;

    static constexpr int kRepairBars = 40184;

    const char* ClassName() const override { return "CNetlistView"; }
    CNetlistDoc* GetNetlistDocument() const;
    void OnInitialUpdate() override;

    // The whole text, and replacing it.
    void SetText(const std::string& text);
    std::string GetText();

    // NetlistControl: the frame's simulation commands.
    void RunSimulations() override;
    bool EditAnalysisSetup() override;

    // Command 40184: the main window and this view regain their activation
    // and their bars.
    void OnRepairBars();

    // The view the main frame counts as the netlist view, if any.
    static CNetlistView* Current();

protected:
    void focusInEvent(QFocusEvent* event) override;
};

// An object embedded in a netlist's text, kept as it was read.
class CNetlistCntrItem {
public:
    CNetlistCntrItem(void* richEditObject = nullptr, CNetlistDoc* container = nullptr)
        : m_object(richEditObject), m_container(container) {}
    void* m_object;
    CNetlistDoc* m_container;
};

// What the circuit's document commands ask of the application: its
// settings, the open prompt, the workspace and its tree, the report
// windows and the templates of the three circuit modes. Without an
// application each answer is the stand-in's.
#include <algorithm>
#include <cmath>
#include <string>

#include "analysis/NetlistDoc.h"
#include "app/CircuitProject.h"
#include "app/CircuitWorkspace.h"
#include "app/FrontEndApp.h"
#include "app/LogWindow.h"
#include "app/TextDoc.h"
#include "app/WorkspaceTreeSink.h"
#include "document/CircuitCommandHooks.h"
#include "document/CktDoc.h"
#include "editor/CktView.h"
#include "editor/CktViewWindow.h"
#include "interchange/DesignImport.h"
#include "platform/DocTemplate.h"
#include "platform/View.h"

namespace {

int32_t* IntSetting(Z9FrontEndApp& app, const char* name) {
    for (const SettingKey& key : app.Keys()) {
        if (std::string(key.key) == name && key.type == SettingKey::Type::Int)
            return static_cast<int32_t*>(key.member);
    }
    return nullptr;
}

class AppCircuitCommands : public CircuitCommandHooks {
public:
    std::string CircuitFolder() const override {
        Z9FrontEndApp* app = Z9FrontEndApp::Get();
        return app != nullptr ? app->DefaultDirectory : std::string();
    }
    int Setting(const char* name) const override {
        Z9FrontEndApp* app = Z9FrontEndApp::Get();
        const int32_t* value = app != nullptr ? IntSetting(*app, name) : nullptr;
        return value != nullptr ? *value : 0;
    }
    void StoreSetting(const char* name, int value) override {
        if (Z9FrontEndApp* app = Z9FrontEndApp::Get())
            if (int32_t* setting = IntSetting(*app, name)) *setting = value;
    }
    void OpenCircuitPrompt() override {
        if (Z9FrontEndApp* app = Z9FrontEndApp::Get()) app->PromptOpenCircuit();
    }
    void ShowCircuitTitle(CCktDoc& doc) override {
        if (doc.m_pProject != nullptr) doc.m_pProject->CircuitRenamed(&doc);
    }
    CDocument* OpenNetlistDocument(CCktDoc& doc, const std::string& title,
                                   CSimIF*& simIF) override {
        Z9FrontEndApp* app = Z9FrontEndApp::Get();
        auto* netlist = app != nullptr
                            ? dynamic_cast<CNetlistDoc*>(app->NewNetlistDocument({}, &doc))
                            : nullptr;
        simIF = netlist != nullptr ? netlist->GetSimIF() : nullptr;
        return netlist;
    }
    CCircuitWorkspace* Workspace() override {
        Z9FrontEndApp* app = Z9FrontEndApp::Get();
        return app != nullptr ? app->m_pWorkspace.get() : nullptr;
    }
    CTextDoc* OpenReportWindow() override {
        Z9FrontEndApp* app = Z9FrontEndApp::Get();
        CDocTemplate* text = app != nullptr ? app->Template(kLogTemplate) : nullptr;
        return text != nullptr ? dynamic_cast<CTextDoc*>(text->OpenDocumentFile({})) : nullptr;
    }
    // The frame's caption names the report; a tabbed report lines its
    // columns up at four stops.
    void PrepareReportWindow(CTextDoc& window, const std::string& title, bool tabbed) override {
        CView* view = window.GetLogView();
        if (view == nullptr) return;
        if (CFrameWnd* frame = view->GetParentFrame()) frame->SetWindowTitle(title);
        if (auto* log = dynamic_cast<RunLogView*>(view); log != nullptr && tabbed)
            log->SetTabStops({1500, 3500, 5000, 6500});
    }
    // The rectangle fills the client area less the border's band and a
    // margin, at a scale within the view's range, centred.
    void ZoomViewToRect(CCktDoc& doc, const CRect& rect) override {
        CCktView* view = doc.GetCktView();
        CktViewWindow* window = view != nullptr ? view->GetWindow() : nullptr;
        if (window == nullptr) return;
        const CSize client = window->GetClientSize();
        const int band = (doc.m_showBorder != 0 ? 20 : 0) + 10;
        const double targetWidth = client.cx - band;
        const double targetHeight = client.cy - band;
        constexpr double unit = CCktView::kScrollFactor;
        const auto scrollUnits = [](int32_t v) {
            return static_cast<double>(static_cast<int32_t>(v / unit));
        };
        const double left = scrollUnits(rect.left), right = scrollUnits(rect.right);
        const double top = scrollUnits(rect.top), bottom = scrollUnits(rect.bottom);
        const double height = std::abs(bottom - top), width = std::abs(right - left);
        const double vertical = (height == 0 ? 1.0 : targetHeight / height) / unit;
        const double horizontal = (width == 0 ? 1.0 : targetWidth / width) / unit;
        view->SetScale(std::min(vertical, horizontal));
        const double scale = view->GetScale();
        // The border's band takes the window's left and top edges: the
        // picture is centred in what is left beside it (the band is as wide
        // in the window at every scale, its width on the sheet follows the
        // scale as the painting sets it).
        const double bandShift =
            doc.m_showBorder != 0 && scale > 0 ? CCktView::kGridUnit / (5 * scale) / 2 / unit : 0.0;
        const double centreX = (left + right) / 2, centreY = (top + bottom) / 2;
        view->ScrollToPosition(
            static_cast<int32_t>(centreX - client.cx / 2.0 / scale / unit + bandShift),
            static_cast<int32_t>(centreY - client.cy / 2.0 / scale / unit + bandShift));
        view->InvalidateAll();
    }
    void MoveToModeTemplate(CCktDoc& doc, int mode) override {
        Z9FrontEndApp* app = Z9FrontEndApp::Get();
        if (app == nullptr) return;
        CDocTemplate* target = app->Template(mode == 0 ? 707 : mode == 1 ? 708 : 716);
        CDocTemplate* current = doc.GetDocTemplate();
        if (target == nullptr || current == target) return;
        if (current != nullptr)
            current->TransferDocument(&doc, *target);
        else
            target->AddDocument(&doc);
    }
    bool CanUpdateFromDesignFile() const override { return true; }
    void UpdateFromDesignFile(CCktDoc& doc, const std::string& text) override {
        ::UpdateFromDesignFile(doc, text);
    }

private:
    // The text windows of reports are the log template's: text document
    // and log view.
    static constexpr int kLogTemplate = 590;
};

AppCircuitCommands g_appHooks;
const bool kInstalled = [] {
    CircuitCommandHooks::Install(&g_appHooks);
    return true;
}();

}  // namespace

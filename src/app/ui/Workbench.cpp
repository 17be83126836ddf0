/*
 * Ties the application object, the main window, the workspace tree and the parts trees together,
 * mostly through callbacks that run later. The constructor only registers a frame maker and an
 * idle handler; Start runs InitInstance, and after it fills the tree and links the parts trees.
 * Those callbacks capture this object or raw pointers into the window, so they depend on the
 * window's lifetime. The destructor therefore takes the links apart in a fixed order and frees the
 * window last.
 */
#include "app/ui/Workbench.h"

#include <QApplication>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTextDocument>

#include "app/TextDoc.h"
#include "app/ui/ChildFrame.h"
#include "app/ui/MainFrame.h"
#include "app/ui/TabViewBar.h"
#include "editor/CktView.h"
#include "editor/CktViewHost.h"
#include "editor/CktViewWindow.h"
#include "engine/EngineRunState.h"
#include "partsdb/PartsDatabase.h"
#include "partsdb/ui/PartsBars.h"
#include "platform/DocTemplate.h"

// The bridge asks for the workspace through a function, because none exists yet when the members
// are built.
Workbench::Workbench() : m_tree([this] { return m_app.m_pWorkspace.get(); }) {
    m_app.SetMainFrameMaker([this]() -> CFrameWnd* {
        // The frame stays owned here; the application receives only a raw pointer, which the
        // destructor clears before the frame is freed.
        m_frame = std::make_unique<CMainFrame>(&m_tree, &m_app);
        m_tree.SetTree(&m_frame->Tree());
        m_frame->SetFrameCommands(std::make_unique<FrameCommands>(m_app));
        m_app.m_repaintActiveView = [this] {
            QMdiSubWindow* window = m_frame->MdiArea()->activeSubWindow();
            if (window == nullptr) return;
            // A schematic repaints from its picture: the whole picture is
            // drawn again, its page cells with it.
            if (auto* frame = dynamic_cast<CFrameWnd*>(window))
                if (auto* sheet = dynamic_cast<CCktView*>(frame->GetActiveView()))
                    sheet->InvalidateAll();
            window->widget()->update();
        };
        m_frame->CreateTabViewBar();
        RegisterDocumentFrames(m_app, *m_frame);
        m_frame->m_openDocumentFile = [this](const std::string& path) {
            m_app.OpenDocumentFile(path);
        };
        m_app.m_showPageAsText = [this](const std::string& page) {
            return ShowPageInTextWindow(page);
        };
        m_frame->m_fillCloseRequest = [this](CloseRequest& request) {
            request.simulationRunning = EngineRun.running != 0;
        };
        return m_frame.get();
    });
    // The handler calls into m_app, so the registration is kept as a member and can be dropped
    // before the application ends.
    m_idle = Idle::Add([this](long count) { return m_app.OnIdle(count); });
}

Workbench::~Workbench() {
    m_idle.Reset();
    // The bar lets go of the parts database and m_partsHost while both still exist.
    if (m_frame && m_frame->TabViewBar()) m_frame->TabViewBar()->DetachParts();
    m_app.ExitInstance();
    // The bridge points at a tree inside the frame, so it must forget it before m_frame.reset().
    m_tree.SetTree(nullptr);
    m_app.SetMainWnd(nullptr);
    m_app.m_repaintActiveView = nullptr;
    m_app.m_showDigitalStatus = nullptr;
    m_app.m_showPageAsText = nullptr;
    UnregisterDocumentFrames();
    m_frame.reset();
}

bool Workbench::Start(const std::string& commandLine) {
    if (!m_app.InitInstance(commandLine)) return false;
    // The workspace is made after the window: the tree shows it from here.
    if (m_frame) m_frame->RebuildWorkspaceTree();
    // This comes after InitInstance because it needs both the tab bar and the parts database, and
    // does nothing if either is absent.
    LinkPartsTrees();
    return true;
}

bool Workbench::ShowPageInTextWindow(const std::string& page) {
    QFile file(QString::fromLocal8Bit(page.c_str()));
    CDocTemplate* texts = m_app.Template(739);
    if (texts == nullptr || !file.open(QIODevice::ReadOnly)) return false;
    // The document is never shown; it serves as a converter from HTML to plain text and as the
    // source of the page title.
    QTextDocument html;
    html.setHtml(QString::fromUtf8(file.readAll()));
    auto* doc = dynamic_cast<CTextDoc*>(texts->OpenDocumentFile({}, true));
    if (doc == nullptr) return false;
    // Characters outside Latin-1 do not survive this conversion.
    std::string text = html.toPlainText().toLatin1().toStdString();
    if (TextControl* control = doc->GetTextControl())
        control->StreamText(text, TextControl::Stream::In);
    const QString title = html.metaInformation(QTextDocument::DocumentTitle);
    doc->SetTitle(title.isEmpty() ? std::string("Help") : title.toLatin1().toStdString());
    // Cleared after the text and title are set, so the filled page does not count as edited.
    doc->SetModifiedFlag(false);
    return true;
}

void Workbench::LinkPartsTrees() {
    CTabViewBar* bar = m_frame ? m_frame->TabViewBar() : nullptr;
    if (bar == nullptr || !m_app.m_pPartsDatabase) return;
    // The frame's active view wins; when it is not a schematic, the view host's active schematic
    // is used instead.
    const auto activeSchematic = [this]() -> CCktView* {
        if (auto* view = dynamic_cast<CCktView*>(m_frame->GetActiveView())) return view;
        return CktViewHost::Get().ActiveSchematicView();
    };
    m_partsHost.activeSchematicView = [activeSchematic]() -> void* { return activeSchematic(); };
    m_partsHost.activeDocument = [activeSchematic]() -> CCktDoc* {
        CCktView* view = activeSchematic();
        return view != nullptr ? view->GetDocument() : nullptr;
    };
    // Stricter than activeSchematicView: there is no fallback, so this can be false while that one
    // still returns a sheet.
    m_partsHost.activeViewIsSchematic = [this] {
        return dynamic_cast<CCktView*>(m_frame->GetActiveView()) != nullptr;
    };
    m_partsHost.useFamilyNames = [this] { return m_app.UseFamilyNames; };
    m_partsHost.preview = [bar](const std::string& name) { bar->SetPreviewPart(name); };
    // Qt stacks override cursors, so each beginWait needs its own endWait.
    m_partsHost.beginWait = [] { QApplication::setOverrideCursor(Qt::WaitCursor); };
    m_partsHost.endWait = [] { QApplication::restoreOverrideCursor(); };
    // The chosen part follows the mouse into the schematic and drops there.
    m_partsHost.placePart = [](void* view, const std::string& name) {
        // The cast is valid only for a pointer that went into void* as a CCktView*, as
        // activeSchematicView supplies it.
        auto* schematic = static_cast<CCktView*>(view);
        schematic->BeginPartDragFromTrees(name);
        // The keys follow the part, so Esc reaches the sheet it is meant for.
        if (auto* widget = dynamic_cast<QWidget*>(schematic->GetWindow())) widget->setFocus();
    };
    bar->OptionsBar()->activeDocument = m_partsHost.activeDocument;
    bar->AttachParts(*m_app.m_pPartsDatabase, m_partsHost);
    PartsDatabase* parts = m_app.m_pPartsDatabase.get();
    m_app.m_pPartsDatabase->SetRebuildTreesHook([bar, parts] {
        // The part the preview holds was read from the other database.
        bar->Preview()->SetParts(parts);
        bar->RefreshPartsTrees();
    });
}

/*
 * Shows a netlist document's text in an editable window and keeps track of which netlist view was
 * last in use. The first update applies the document's font, names the window and loads the text;
 * afterwards SetText and GetText stream the text in and out. Gaining focus records the view and
 * its document in shared state that the rest of the program reads, and the destructor takes back
 * the view pointers. Simulation commands are passed on to the document.
 */
#include "analysis/ui/NetlistView.h"

#include <QFont>
#include <QPointer>
#include <QTextDocument>

#include "analysis/NetlistDoc.h"
#include "app/ui/MainFrame.h"
#include "document/CktDoc.h"
#include "platform/Document.h"

namespace {

// The view that last gained focus. Losing focus does not clear it; destroying that view does.
CNetlistView* g_current = nullptr;

// A height of 100 gives 10 points; zero or a negative height leaves Qt's default size. Weights
// from 700 up count as bold.
QFont FontOf(const LogFont& font) {
    QFont qfont(QString::fromLatin1(font.faceName));
    qfont.setStyleHint(QFont::SansSerif);
    // Tenths of a point.
    if (font.height > 0) qfont.setPointSizeF(font.height / 10.0);
    qfont.setBold(font.weight >= 700);
    qfont.setItalic(font.italic != 0);
    return qfont;
}

// Views of another class are ignored. The font is set on the text document as well as on the
// widget, so the deck itself is laid out in it.
void ApplyFont(CView& view, const LogFont& font) {
    if (auto* netlist = dynamic_cast<CNetlistView*>(&view)) {
        const QFont qfont = FontOf(font);
        netlist->setFont(qfont);
        netlist->document()->setDefaultFont(qfont);
        netlist->viewport()->update();
    }
}

// Cuts at the last dot: "amp.v2.ckt" gives "amp.v2". A title without a dot, or with its only dot
// in front, is returned whole, so the result is not empty unless the title was.
std::string BaseTitle(const std::string& title) {
    const size_t dot = title.rfind('.');
    return dot == std::string::npos || dot == 0 ? title : title.substr(0, dot);
}

}  // namespace

CNetlistView::CNetlistView(QWidget* parent) : CTextView(parent) {
    setObjectName(QStringLiteral("NetlistView"));
    SetViewKind(this, ViewKind::Netlist);
    // A single hook shared by all netlist views; each new view stores the same function again,
    // which changes nothing.
    CNetlistDoc::ApplyViewFont = &ApplyFont;
    AddCommand(kRepairBars, [this](int) { OnRepairBars(); });
}

void CNetlistView::OnRepairBars() {
    // Posted, as the activation messages it stands for are: the command
    // finishes first. The main window and then this view lose and regain
    // activation, so both show as active with the bars a netlist asks for.
    QMetaObject::invokeMethod(
        this,
        [self = QPointer<CNetlistView>(this)] {
            if (self == nullptr) return;
            auto* frame = dynamic_cast<CMainFrame*>(self->window());
            if (frame == nullptr) return;
            frame->activateWindow();
            frame->Bars().OnViewActivation(static_cast<QWidget*>(self.data()), ViewKind::Netlist,
                                           false);
            frame->Bars().OnViewActivation(static_cast<QWidget*>(self.data()), ViewKind::Netlist,
                                           true);
        },
        Qt::QueuedConnection);
}

// Clears each pointer only if it still names this view, so closing one netlist does not disturb
// another that took the focus later.
CNetlistView::~CNetlistView() {
    if (g_current == this) g_current = nullptr;
    if (Z9FrontEndApp* app = Z9FrontEndApp::Get();
        app != nullptr && app->m_pCurrentNetlistDoc == this)
        app->m_pCurrentNetlistDoc = nullptr;
}

void CNetlistView::RunSimulations() {
    if (CNetlistDoc* doc = GetNetlistDocument()) doc->RunSimulations();
}

bool CNetlistView::EditAnalysisSetup() {
    // The document's set-up starts the run itself when the dialog asks.
    if (CNetlistDoc* doc = GetNetlistDocument()) doc->OnSetUpSimulations();
    return false;
}

CNetlistView* CNetlistView::Current() { return g_current; }

CNetlistDoc* CNetlistView::GetNetlistDocument() const {
    return dynamic_cast<CNetlistDoc*>(GetDocument());
}

void CNetlistView::OnInitialUpdate() {
    CTextView::OnInitialUpdate();
    CNetlistDoc* doc = GetNetlistDocument();
    if (doc == nullptr) return;
    ApplyFont(*this, doc->m_viewFont);
    CFrameWnd* frame = GetParentFrame();
    if (doc->m_handOverPending && doc->m_sourceCircuit != nullptr) {
        // A circuit hands its netlist over: it is named after the circuit
        // and not yet saved anywhere.
        doc->m_handOverPending = false;
        // "amp.ckt" becomes "amp-Netlist". The flag was cleared just before, so another initial
        // update would keep the document's title as it then is.
        const std::string title = BaseTitle(doc->m_sourceCircuit->GetTitle()) + "-Netlist";
        doc->SetTitle(title);
        if (frame != nullptr) frame->SetWindowTitle(title);
        SetText(doc->m_text);
        doc->SetModifiedFlag(true);
    } else {
        if (frame != nullptr) frame->SetWindowTitle(doc->GetTitle());
        SetText(doc->m_text);
        if (!NetlistApp.pendingText.empty()) doc->SetModifiedFlag(true);
    }
}

// StreamText serves both directions through a non-const string, hence the copy.
void CNetlistView::SetText(const std::string& text) {
    std::string shown = text;
    StreamText(shown, Stream::In);
}

// Not a plain read: the call to EmptyUndoBuffer comes first on each use.
std::string CNetlistView::GetText() {
    EmptyUndoBuffer();
    std::string out;
    StreamText(out, Stream::Out);
    return out;
}

void CNetlistView::focusInEvent(QFocusEvent* event) {
    g_current = this;
    // Null when the view's document is not a netlist.
    NetlistApp.current = GetNetlistDocument();
    if (Z9FrontEndApp* app = Z9FrontEndApp::Get()) app->m_pCurrentNetlistDoc = this;
    CTextView::focusInEvent(event);
}

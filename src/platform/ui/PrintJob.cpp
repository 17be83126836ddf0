#include "platform/ui/PrintJob.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPrinter>
#include <QVBoxLayout>

#include "platform/Ui.h"
#include "platform/ui/QtPrinters.h"
#include "platform/ui/QtText.h"

namespace {

PrintJob* g_running = nullptr;

}  // namespace

// The box the user watches the printout in. It also stands guard over the
// windows the printout belongs to: one of them closing while a page is
// printed would pull the page from under its painter, so the close waits
// for the printout to stop.
class PrintProgressBox : public QDialog {
public:
    PrintProgressBox(PrintJob& job, const std::string& document, QWidget* parent)
        : QDialog(parent), m_job(job) {
        setObjectName(QLatin1String(PrintJob::kBoxName));
        setWindowTitle(QStringLiteral("Printing"));
        // The rest of the workbench stays painted and its timers run, but
        // takes no commands: none may change or close what is printed.
        setWindowModality(Qt::ApplicationModal);
        auto* layout = new QVBoxLayout(this);
        auto* name = new QLabel(NameText(document), this);
        name->setObjectName(QLatin1String(PrintJob::kDocumentName));
        layout->addWidget(name);
        m_page = new QLabel(this);
        m_page->setObjectName(QLatin1String(PrintJob::kPageName));
        m_page->setMinimumWidth(260);
        layout->addWidget(m_page);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        // Cancel, Esc and the window's own close all end here.
        connect(this, &QDialog::rejected, this, [this] { m_job.Cancel(); });
    }

    void ShowPage(int page) { m_page->setText(QStringLiteral("Page %1").arg(page)); }

    void Watch(QWidget* window) { window->installEventFilter(this); }
    void Unwatch(QWidget* window) { window->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<QWidget*>(watched);
        if (window == nullptr) return false;
        switch (event->type()) {
            case QEvent::Close:
                event->ignore();
                m_job.m_closeAfter.emplace_back(window);
                break;
            // A frame its document destroys goes only once the printing
            // code is done with what it shows.
            case QEvent::DeferredDelete:
                m_job.m_deleteAfter.emplace_back(window);
                break;
            default:
                return false;
        }
        m_job.Cancel();
        return true;
    }

private:
    PrintJob& m_job;
    QLabel* m_page = nullptr;
};

PrintJob::PrintJob(QPrinter& printer) : m_printer(printer) {}

PrintJob::PrintJob(QPrinter& printer, const std::string& document, QWidget* owner)
    : m_printer(printer),
      m_document(document),
      m_owner(owner),
      m_hadOwner(owner != nullptr),
      m_shown(true) {
    g_running = this;
}

PrintJob::~PrintJob() {
    Finish();
    if (g_running == this) g_running = nullptr;
}

bool PrintJob::Running() { return g_running != nullptr; }

bool PrintJob::Begin() {
    if (m_shown) {
        QWidget* parent = m_owner ? m_owner->window() : QApplication::activeWindow();
        m_box = std::make_unique<PrintProgressBox>(*this, m_document, parent);
        for (QWidget* w = m_owner; w != nullptr; w = w->parentWidget()) {
            m_box->Watch(w);
            m_watched.emplace_back(w);
        }
        m_box->ShowPage(1);
        m_box->show();
        KeepEvents();
        if (Stopped()) return false;
    }
    if (!m_painter.begin(&m_printer)) {
        m_failed = true;
        return false;
    }
    m_pages = 1;
    return true;
}

bool PrintJob::NextPage() {
    if (m_shown) {
        m_box->ShowPage(m_pages + 1);
        KeepEvents();
        if (Stopped()) return false;
    }
    if (!m_printer.newPage()) {
        m_failed = true;
        return false;
    }
    ++m_pages;
    return true;
}

bool PrintJob::Stopped() {
    // A window that went while it printed stopped its printout as Cancel does.
    if (!OwnerAlive()) m_cancelled = true;
    return m_cancelled;
}

void PrintJob::KeepEvents() { QApplication::processEvents(QEventLoop::AllEvents); }

void PrintJob::Finish() {
    if (m_ended) return;
    m_ended = true;
    if (m_painter.isActive()) m_painter.end();
    if (m_box) {
        for (const QPointer<QWidget>& w : m_watched)
            if (w) m_box->Unwatch(w);
        m_box->hide();
        m_box.reset();
    }
    if (g_running == this) g_running = nullptr;
    // Posted as its own event: the one held back already marked the window
    // as on its way out, and a second deleteLater might be ignored.
    for (const QPointer<QWidget>& w : m_deleteAfter)
        if (w) QCoreApplication::postEvent(w.data(), new QDeferredDeleteEvent);
    m_deleteAfter.clear();
}

bool PrintJob::End() {
    const bool wasEnded = m_ended;
    Finish();
    if (wasEnded || !m_shown) return !m_failed && !m_cancelled;
    if (m_failed) {
        ReportPrintFailure(m_printer);
    } else if (m_cancelled) {
        ShowMessage(CancelledText(), MsgButtons::Ok, MsgIcon::Information);
    }
    for (const QPointer<QWidget>& w : m_closeAfter)
        if (w) QMetaObject::invokeMethod(w.data(), &QWidget::close, Qt::QueuedConnection);
    m_closeAfter.clear();
    return !m_failed && !m_cancelled;
}

std::string PrintJob::CancelledText() const {
    const std::string what = m_document.empty() ? "Printing" : "Printing of " + m_document;
    if (m_pages == 0) return what + " was cancelled before its first page; nothing was printed.";
    std::string text = what + " was cancelled after page " + std::to_string(m_pages);
    if (!m_printer.outputFileName().isEmpty()) {
        text += "; " + FromQtPath(m_printer.outputFileName()) + " holds ";
        text += m_pages == 1 ? "that page" : "pages 1 to " + std::to_string(m_pages);
    }
    return text + ".";
}

#pragma once
// A printout on its way, page by page. A job the user started shows the
// "Printing" box (the document's name, the page being printed, Cancel) and
// lets the workbench answer between pages; Cancel, Esc or closing the
// window that prints stops it after the page being printed, and the file
// ends cleanly after the last whole page. A quiet job (print preview, a
// printout made for a picture) shows nothing and is never cancelled.
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

class QPrinter;

class PrintProgressBox;

class PrintJob {
public:
    // Quiet.
    explicit PrintJob(QPrinter& printer);
    // With the box; `owner` is the window that prints (may be null).
    PrintJob(QPrinter& printer, const std::string& document, QWidget* owner);
    ~PrintJob();
    PrintJob(const PrintJob&) = delete;
    PrintJob& operator=(const PrintJob&) = delete;

    // Whether a printout with its box is under way: no print command starts
    // another meanwhile.
    static bool Running();

    // Shows the box at the first page, lets the events waiting be handled,
    // then starts the printer on that page. False when the user cancelled
    // already or the printer could not start.
    bool Begin();
    QPainter& Painter() { return m_painter; }
    // After a whole page: shows the next one's number and lets the events be
    // handled; false when the printout is to stop there (cancelled, or the
    // window that prints is gone), else the next page is started.
    bool NextPage();
    // Closes the printout and tells the user when it was cancelled or could
    // not start; a window whose closing cancelled it closes now. True when
    // every page was printed.
    bool End();

    // Pages started on the printer.
    int Pages() const { return m_pages; }
    bool Cancelled() const { return m_cancelled; }
    // False once the window that prints was destroyed while it printed: the
    // printing code must not touch it any more.
    bool OwnerAlive() const { return !m_hadOwner || !m_owner.isNull(); }

    // The box's parts, for whoever drives it as a user would.
    static constexpr const char* kBoxName = "printProgress";
    static constexpr const char* kPageName = "printPage";
    static constexpr const char* kDocumentName = "printDocument";

private:
    friend class PrintProgressBox;
    void Cancel() { m_cancelled = true; }
    void KeepEvents();
    bool Stopped();
    void Finish();
    std::string CancelledText() const;

    QPrinter& m_printer;
    std::string m_document;
    QPointer<QWidget> m_owner;
    bool m_hadOwner = false;
    bool m_shown = false;
    QPainter m_painter;
    std::unique_ptr<PrintProgressBox> m_box;
    int m_pages = 0;
    bool m_cancelled = false;
    bool m_failed = false;
    bool m_ended = false;
    // Windows asked to close while printing: they close once it ends.
    std::vector<QPointer<QWidget>> m_closeAfter;
    // Windows destroyed while printing: they go once it ends.
    std::vector<QPointer<QWidget>> m_deleteAfter;
    std::vector<QPointer<QWidget>> m_watched;
};

#include "app/ui/TextView.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>
#include <memory>

#include "app/CommandIds.h"
#include "platform/Document.h"
#include "platform/ui/PrintJob.h"
#include "platform/ui/QtPrinters.h"

namespace {

constexpr int kTwipsPerPoint = 20;
constexpr int kTwipsPerInch = 1440;
constexpr int kFaceHeightTwips = 200;
constexpr int kSideMarginTwips = 1800;
constexpr int kTopBottomMarginTwips = 1440;

QFont DefaultTextFontTextView() {
    // The face is asked by name; where it is missing the sans-serif hint
    // lets the system take its own sans face of the same size.
    QFont font(QStringLiteral("ARIAL"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(double(kFaceHeightTwips) / kTwipsPerPoint);
    font.setWeight(QFont::Normal);
    font.setItalic(false);
    font.setUnderline(false);
    font.setStrikeOut(false);
    return font;
}

}  // namespace

CTextView::CTextView(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("TextView"));
    AddCommand(ID_FILE_PRINT, [this](int) { OnPrint(); });
}

void CTextView::OnInitialUpdate() {
    const QFont font = DefaultTextFontTextView();
    setFont(font);
    document()->setDefaultFont(font);
    if (CDocument* doc = GetDocument()) {
        if (CFrameWnd* frame = GetParentFrame()) frame->SetWindowTitle(doc->GetTitle());
    }
    const double side = double(kSideMarginTwips) / kTwipsPerInch;
    const double topBottom = double(kTopBottomMarginTwips) / kTwipsPerInch;
    m_pageMargins = QMarginsF(side, topBottom, side, topBottom);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

size_t CTextView::StreamText(std::string& text, Stream direction) {
    if (direction == Stream::Out) {
        // The raw text: the plain form would turn no-break spaces into
        // spaces and the file would not come back byte for byte.
        QString raw = document()->toRawText();
        raw.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        raw.replace(QChar::LineSeparator, QLatin1Char('\n'));
        const std::string out = CrLfTextOf(raw.toLatin1().toStdString());
        text += out;
        return out.size();
    }
    const size_t count = text.size();
    setPlainText(QString::fromLatin1(ControlTextOf(text)));
    text.clear();
    document()->setModified(false);
    viewport()->update();
    return count;
}

void CTextView::EmptyUndoBuffer() { document()->clearUndoRedoStacks(); }

bool CTextView::GetModify() const { return document()->isModified(); }

void CTextView::SetModify(bool modified) { document()->setModified(modified); }

namespace {

// The text on the job's pages, until it stops.
void PrintPages(const QTextDocument& text, PrintJob& job, QPrinter& printer) {
    // A copy laid out for the paper: the window keeps its own layout, and
    // may even go while the copy prints.
    const std::unique_ptr<QTextDocument> copy(text.clone());
    copy->documentLayout()->setPaintDevice(&printer);
    const QRectF body(QPointF(0, 0),
                      printer.pageLayout().paintRectPixels(printer.resolution()).size());
    copy->setPageSize(body.size());
    QPainter& painter = job.Painter();
    const int pages = copy->pageCount();
    for (int page = 1; page <= pages; ++page) {
        if (page > 1 && !job.NextPage()) return;
        const QRectF view = body.translated(0, (page - 1) * body.height());
        painter.save();
        painter.translate(0, -view.top());
        painter.setClipRect(view);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = view;
        copy->documentLayout()->draw(&painter, context);
        painter.restore();
    }
}

}  // namespace

void CTextView::OnPrint() {
    QPrinter printer;
    printer.setPageMargins(m_pageMargins, QPageLayout::Inch);
    // Without a printer the text goes to a PDF file the user names, as the
    // other windows' printouts do.
    const CDocument* doc = GetDocument();
    const std::string title = doc != nullptr ? doc->GetTitle() : std::string();
    if (!ChoosePrintTarget(printer, this, title)) return;
    PrintJob job(printer, title, this);
    if (job.Begin()) PrintPages(*document(), job, printer);
    job.End();
}

/*
 * Shows the program's message boxes, choosers and popup menus as Qt dialogs, and exchanges text
 * and pictures with the clipboard. Each request is translated into Qt's terms, run modally, and
 * its result translated back, with nullopt standing for a cancelled chooser. The file choosers
 * share one dialog class, which can check and complete a typed name itself before it closes.
 * Filters are counted from 1 throughout, in the order ParseFileFilters gives them, and the font
 * conversions at the end serve the font chooser in both directions.
 */
#include "platform/ui/QtUi.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
#include <QFont>
#include <QFontDialog>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QUrl>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "platform/ChooserFailure.h"
#include "platform/TypedFileName.h"
#include "platform/ui/QtDrawContext.h"
#include "platform/ui/QtText.h"

namespace {

// Logical fonts count in pixels of a 96 dots-per-inch screen.
constexpr double kLogicalDpi = 96.0;

// Boxes and choosers belong to the window the user is working in.
QWidget* DialogParent() {
    // A modal box comes first, so that a box opened from within it stacks above it. With neither a
    // modal nor an active window the result is null and the dialog has no parent.
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return QApplication::activeWindow();
}

// Each answer with the platform button that gives it.
constexpr std::pair<MsgAnswer, QMessageBox::StandardButton> kAnswerButtons[] = {
    {MsgAnswer::Ok, QMessageBox::Ok},         {MsgAnswer::Cancel, QMessageBox::Cancel},
    {MsgAnswer::Yes, QMessageBox::Yes},       {MsgAnswer::No, QMessageBox::No},
    {MsgAnswer::Retry, QMessageBox::Retry},   {MsgAnswer::Abort, QMessageBox::Abort},
    {MsgAnswer::Ignore, QMessageBox::Ignore},
};

// Collects the buttons by asking HasButton about each table entry, so an answer missing from the
// table could not appear in a box.
QMessageBox::StandardButtons ToQt(MsgButtons buttons) {
    QMessageBox::StandardButtons set;
    for (const auto& [answer, button] : kAnswerButtons)
        if (HasButton(buttons, answer)) set |= button;
    return set;
}

QMessageBox::Icon ToQt(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::None:
            return QMessageBox::NoIcon;
        case MsgIcon::Information:
            return QMessageBox::Information;
        case MsgIcon::Warning:
            return QMessageBox::Warning;
        case MsgIcon::Error:
            return QMessageBox::Critical;
        case MsgIcon::Question:
            return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButton ToQt(MsgAnswer answer) {
    for (const auto& [known, button] : kAnswerButtons)
        if (known == answer) return button;
    // Reached only for an answer that has no entry in the table.
    return QMessageBox::Ok;
}

// The answer for a box closed without a button (Escape, the window's close
// button): Cancel where there is one, else the box's only way out.
MsgAnswer ClosedAnswer(MsgButtons buttons) {
    if (HasButton(buttons, MsgAnswer::Cancel)) return MsgAnswer::Cancel;
    if (buttons == MsgButtons::YesNo) return MsgAnswer::No;
    if (buttons == MsgButtons::AbortRetryIgnore) return MsgAnswer::Abort;
    return MsgAnswer::Ok;
}

// QMessageBox::exec gives the standard button's value; a value outside the table counts as a box
// closed without an answer.
MsgAnswer FromQt(int button, MsgButtons buttons) {
    for (const auto& [answer, known] : kAnswerButtons)
        if (known == button) return answer;
    return ClosedAnswer(buttons);
}

std::optional<std::string> RunFileDialog(const FileChooserRequest& request, bool save) {
    CMultiExtFilterFileDialog dialog(request, save, DialogParent());
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    // Written only after acceptance, so a cancelled chooser leaves the caller's filter as it was.
    // The number is 1-based, as filterIndex is.
    if (request.chosenFilter != nullptr) *request.chosenFilter = dialog.ChosenFilter();
    return dialog.ChosenPath();
}

}  // namespace

// Sets the dialog up from the request. The filters are held twice, as Qt's strings and as the
// parsed m_filters, and the two must keep the same order because accept() uses the index of one to
// look up the other.
CMultiExtFilterFileDialog::CMultiExtFilterFileDialog(const FileChooserRequest& request, bool save,
                                                     QWidget* parent)
    : QFileDialog(parent, QString::fromLatin1(request.title)),
      m_save(save),
      m_filters(ParseFileFilters(request.filter)) {
    setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Qt's own dialog is needed because a native one would not go through the accept() override.
    setOption(QFileDialog::DontUseNativeDialog, true);
    // Only an open chooser without a default extension completes typed names; with a default
    // extension, Qt's suffix handling does that work.
    m_completes = !save && request.defaultExt.empty();
    m_mustExist = !save && (request.flags & kOfnFileMustExist) != 0;
    // Names typed without extension pass through accept() below, which
    // checks existence itself.
    setFileMode(save || m_completes ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // A filterIndex of 2 selects filters[1]; 0 or a number past the end leaves Qt's initial
    // choice.
    const QStringList filters = ToQtNameFilters(request.filter);
    if (!filters.isEmpty()) {
        setNameFilters(filters);
        if (request.filterIndex >= 1 && request.filterIndex <= filters.size())
            selectNameFilter(filters[request.filterIndex - 1]);
    }
    if (!request.defaultExt.empty()) setDefaultSuffix(QString::fromLatin1(request.defaultExt));
    m_defaultExt = request.defaultExt;
    // The chooser starts in the folder given, else in a proposed folder
    // (ending in a slash); a proposed name is selected there.
    if (!request.folder.empty()) setDirectory(ToQtPath(request.folder));
    if (!request.fileName.empty() && request.fileName.back() == '/')
        setDirectory(ToQtPath(request.fileName));
    else if (!request.fileName.empty())
        selectFile(ToQtPath(request.fileName));
}

// indexOf gives -1 when the selected filter is not in the list, which becomes 0, meaning none. Of
// two identical filter strings, the first is reported.
int CMultiExtFilterFileDialog::ChosenFilter() const {
    return static_cast<int>(nameFilters().indexOf(selectedNameFilter())) + 1;
}

void CMultiExtFilterFileDialog::accept() {
    // A name saved without extension takes that of the type chosen.
    const int chosen = ChosenFilter();
    // Must come before selectedFiles(), which adds the default suffix to names that have none.
    if (m_save && chosen >= 1 && static_cast<size_t>(chosen) <= m_filters.size())
        setDefaultSuffix(QString::fromLatin1(
            SavedFileExtension(m_filters[static_cast<size_t>(chosen) - 1].patterns, m_defaultExt)));
    const QStringList files = selectedFiles();
    if (files.isEmpty()) return;
    // Stored before any check, so ChosenPath() has the name by the time exec() returns. The
    // completed form replaces it below when there is one.
    m_chosen = FromQtPath(files.front());
    // The base accept() makes Qt's own checks, such as asking before a file is overwritten, and
    // may leave the dialog open.
    if (!m_completes) {
        QFileDialog::accept();
        return;
    }
    std::string patterns;
    const int index = ChosenFilter();
    // Joins the chosen type's patterns with semicolons: "*.a" and "*.b" become "*.a;*.b". With no
    // valid filter the string stays empty.
    if (index >= 1 && static_cast<size_t>(index) <= m_filters.size()) {
        for (const std::string& p : m_filters[index - 1].patterns)
            patterns += (patterns.empty() ? "" : ";") + p;
    }
    const TypedFileNameCheck check = CheckTypedFileName(m_chosen, patterns, m_mustExist);
    using V = TypedFileNameCheck::Verdict;
    // The accepting cases call QDialog::accept() directly, because the name has been checked here
    // and Qt's file checks would judge the typed form again. The rejecting cases return without
    // closing, so the user can correct the name.
    switch (check.verdict) {
        case V::Accept:
            QDialog::accept();
            break;
        case V::AcceptCompleted:
            m_chosen = check.name;
            QDialog::accept();
            break;
        case V::Reject:
            break;
        case V::RejectNotFound:
            QMessageBox::warning(
                this, windowTitle(),
                files.front() + QStringLiteral("\nFile not found.\nCheck the file name "
                                               "and try again."));
            break;
    }
}

MsgAnswer QtUi::MessageBox(const std::string& text, MsgButtons buttons, MsgIcon icon) {
    // Messages name files and circuits: shown as names are.
    QMessageBox box(ToQt(icon), QApplication::applicationDisplayName(), NameText(text),
                    ToQt(buttons), DialogParent());
    // Enter then gives the first button of the set.
    box.setDefaultButton(ToQt(FirstButton(buttons)));
    return FromQt(box.exec(), buttons);
}

std::optional<std::string> QtUi::ChooseOpenFile(const FileChooserRequest& request) {
    return RunFileDialog(request, false);
}

std::optional<std::string> QtUi::ShowSaveChooser(const FileChooserRequest& request) {
    return RunFileDialog(request, true);
}

// Clear runs before anything can fail, and Report only where no dialog could be shown. Both that
// case and a cancel return nullopt, so the report is what separates them.
std::optional<COLORREF> QtUi::ChooseColor(COLORREF initial) {
    ChooserFailure::Clear();
    // Without a running application there is no dialog to show.
    if (QApplication::instance() == nullptr) {
        ChooserFailure::Report();
        return std::nullopt;
    }
    const QColor chosen = QColorDialog::getColor(
        QColor(GetRValue(initial), GetGValue(initial), GetBValue(initial)), DialogParent());
    // An invalid colour is how getColor tells that the user cancelled.
    if (!chosen.isValid()) return std::nullopt;
    return RGB(static_cast<uint8_t>(chosen.red()), static_cast<uint8_t>(chosen.green()),
               static_cast<uint8_t>(chosen.blue()));
}

// Runs the font through Qt's form and back. A height of -16 pixels is shown as 12 points and
// returns as -16 if left alone.
std::optional<FontChoice> QtUi::ChooseFont(const FontChoice& initial) {
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, FontFromLogFont(initial.font), DialogParent());
    if (!ok) return std::nullopt;
    // Starting from the initial choice keeps whatever else FontChoice holds besides the font.
    FontChoice result = initial;
    result.font = LogFontFromFont(chosen);
    // Fields Qt has no notion of stay as they were.
    result.font.escapement = initial.font.escapement;
    result.font.orientation = initial.font.orientation;
    result.font.charSet = initial.font.charSet;
    result.font.outPrecision = initial.font.outPrecision;
    result.font.clipPrecision = initial.font.clipPrecision;
    result.font.quality = initial.font.quality;
    result.font.pitchAndFamily = initial.font.pitchAndFamily;
    return result;
}

void QtUi::SetClipboardText(const std::string& text) {
    if (QClipboard* clipboard = QGuiApplication::clipboard()) {
        clipboard->setText(QString::fromLatin1(text));
    }
}

void QtUi::Beep() { QApplication::beep(); }

namespace {

// The picture offered as SVG and as an image, which the clipboard hands on
// as PNG, BMP or JPEG, as the taker asks.
bool OfferPicture(const std::string& svg, const QImage& image) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Tested before the data is made, since setMimeData takes ownership and without a clipboard
    // nothing would free it.
    if (clipboard == nullptr) return false;
    auto* data = new QMimeData;
    data->setData(QStringLiteral("image/svg+xml"), QByteArray::fromStdString(svg));
    data->setImageData(image);
    clipboard->setMimeData(data);
    return true;
}

// At least one pixel each way, because a QImage with a zero side is null and cannot be painted on.
// White is laid down first so that parts the picture does not cover are not left with undefined
// content.
QImage BlankPicture(CSize pixels, QImage::Format format) {
    QImage image(std::max(1, pixels.cx), std::max(1, pixels.cy), format);
    image.fill(Qt::white);
    return image;
}

}  // namespace

// The SVG is rendered to fill the whole image, so the pixel size sets the scale of the bitmap
// while the SVG is offered as given.
bool QtUi::SetClipboardPicture(const std::string& svg, CSize pixels) {
    if (QGuiApplication::clipboard() == nullptr) return false;
    QImage image = BlankPicture(pixels, QImage::Format_ARGB32);
    {
        // The inner block ends the painter before the image is handed over; painting must be
        // finished by then.
        QSvgRenderer renderer(QByteArray::fromStdString(svg));
        QPainter painter(&image);
        renderer.render(&painter);
    }
    return OfferPicture(svg, image);
}

bool QtUi::SetClipboardPaintedPicture(const std::string& svg, CSize pixels,
                                      const PicturePainter& paint) {
    if (QGuiApplication::clipboard() == nullptr) return false;
    // Painted as the windows paint their backing images, so each label
    // takes the room its drawing measured for it.
    QImage image = BlankPicture(pixels, QImage::Format_RGB32);
    {
        QPainter painter(&image);
        // Declared after the painter, so it is destroyed first and can still put the painter's
        // transform and clip back.
        QtDrawContext dc(painter);
        paint(dc);
    }
    return OfferPicture(svg, image);
}

std::optional<std::string> QtUi::GetClipboardText() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return std::nullopt;
    const QString text = clipboard->text();
    // A null string means the clipboard holds no text, while an empty but non-null one is returned
    // as empty text.
    if (text.isNull()) return std::nullopt;
    // Characters outside Latin-1 do not survive this step.
    return text.toLatin1().toStdString();
}

// Builds the menu afresh for each call, runs it at the screen point and returns the id of the item
// picked. The ids travel as the actions' data, so the order of the items does not matter to the
// answer.
PopupMenuAnswer QtUi::TrackPopupMenu(const std::vector<PopupMenuItem>& items, CPoint screenPoint) {
    QMenu menu(DialogParent());
    for (const PopupMenuItem& item : items) {
        // Either an empty text or the id -1 makes a separator.
        if (item.text.empty() || item.id == -1) {
            menu.addSeparator();
        } else {
            QAction* action = menu.addAction(QString::fromLatin1(item.text));
            action->setData(item.id);
            action->setEnabled(!item.grayed);
            // Only a checked item is made checkable, as Qt ignores a check on any other.
            if (item.checked) {
                action->setCheckable(true);
                action->setChecked(true);
            }
        }
    }
    const QAction* chosen = menu.exec(QPoint(screenPoint.x, screenPoint.y));
    // A menu dismissed without a choice answers 0, so an item with id 0 could not be told from
    // that.
    return {true, chosen ? chosen->data().toInt() : 0};
}

// Makes one Qt filter string for each parsed filter, in the same order, which keeps the dialog's
// filter index usable on its parsed list.
QStringList ToQtNameFilters(const std::string& filter) {
    QStringList list;
    for (const FileFilter& f : ParseFileFilters(filter)) {
        QStringList patterns;
        for (const std::string& p : f.patterns) {
            // As a Qt wildcard "*.*" wants a dot in the name; "*" also matches names without one.
            patterns << (p == "*.*" ? QStringLiteral("*") : QString::fromLatin1(p));
        }
        // Qt reads the patterns from the last parentheses of a filter, so the
        // patterns follow the label in Qt's form; a label that already ends
        // with its own patterns has them replaced, not shown twice.
        QString label = QString::fromLatin1(f.label);
        const qsizetype open = label.lastIndexOf(QLatin1Char('('));
        if (open >= 0 && label.endsWith(QLatin1Char(')'))) {
            // The text between the parentheses: in "All Files (*.*)" open is 10 and the size 15,
            // which leaves 3 characters.
            QStringList own =
                label.mid(open + 1, label.size() - open - 2)
                    .split(QRegularExpression(QStringLiteral("[;, ]+")), Qt::SkipEmptyParts);
            QStringList given;
            // Compared in the original spelling, not with "*" put in. "All Files (*.*)" then
            // matches, is cut to "All Files" and comes out as "All Files (*)".
            for (const std::string& p : f.patterns) given << QString::fromLatin1(p);
            if (own == given) label = label.left(open).trimmed();
        }
        list << label + QStringLiteral(" (") + patterns.join(u' ') + QStringLiteral(")");
    }
    return list;
}

// Fields left at 0 keep Qt's defaults for size and weight, and an empty face name keeps the
// default family. The sign of the height is dropped, so 16 and -16 both give 16 * 72 / 96 = 12
// points.
QFont FontFromLogFont(const LogFont& lf) {
    QFont font;
    // Bounded by the array, since a name that fills it has no closing NUL.
    const size_t faceLength = strnlen(lf.faceName, sizeof lf.faceName);
    if (faceLength > 0)
        font.setFamily(QString::fromLatin1(lf.faceName, static_cast<qsizetype>(faceLength)));
    // Points rather than pixels, since the font dialog lists point sizes.
    if (lf.height != 0) font.setPointSizeF(std::abs(lf.height) * 72.0 / kLogicalDpi);
    // 0 is the default weight (400); Qt takes the same 1..1000 scale.
    if (lf.weight > 0) font.setWeight(static_cast<QFont::Weight>(std::clamp(lf.weight, 1, 1000)));
    font.setItalic(lf.italic != 0);
    font.setUnderline(lf.underline != 0);
    font.setStrikeOut(lf.strikeOut != 0);
    return font;
}

LogFont LogFontFromFont(const QFont& font) {
    LogFont lf;
    int pixels = font.pixelSize();
    // pixelSize() is -1 for a font set in points, so the pixels are worked out: 12 points give 12
    // * 96 / 72 = 16. Fractions round to the nearest pixel.
    if (pixels <= 0) pixels = static_cast<int>(std::lround(font.pointSizeF() * kLogicalDpi / 72.0));
    // Negative, which in a logical font means the height of the characters rather than of the line
    // cell.
    lf.height = -pixels;
    lf.weight = font.weight();
    lf.italic = font.italic() ? 1 : 0;
    lf.underline = font.underline() ? 1 : 0;
    lf.strikeOut = font.strikeOut() ? 1 : 0;
    const QByteArray face = font.family().toLatin1();
    // A long family name is cut to leave the last byte of the array unwritten, as room for the
    // closing NUL.
    std::memcpy(lf.faceName, face.constData(),
                std::min<size_t>(face.size(), sizeof lf.faceName - 1));
    return lf;
}

bool QtOpenPage(const std::string& path) {
    // A missing file is answered here, before the desktop is asked to open anything.
    if (!QFile::exists(QString::fromLocal8Bit(path.c_str()))) return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromLocal8Bit(path.c_str())));
}

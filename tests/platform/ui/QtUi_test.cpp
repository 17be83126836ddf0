/*
 * Drives the Qt message boxes, choosers and clipboard picture through real widgets and checks both
 * what they show and what they return. A test queues an act with WhenModal and then makes the
 * blocking call; the dialog's event loop fires the timer, the act records the dialog's state and
 * closes it, and the recorded values are checked once the call returns. The act has to be queued
 * first, since nothing after the call runs until the dialog closes. The document manager's file
 * dialog is instead built directly, and accept() is called on it without an event loop.
 */
#include "platform/ui/QtUi.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <cstring>
#include <functional>

#include "QtTestArgs.h"
#include "platform/ui/QtDrawContext.h"

namespace {

// Acts on the next modal dialog of type T once it is up, as a user would,
// while the code under test waits in the dialog's own event loop.
template <class T>
void WhenModal(std::function<void(T*)> act) {
    // The timer is a child of qApp, so one whose dialog never came up is deleted with the
    // application. The lambda copies act because WhenModal has returned long before the first
    // timeout.
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        // The cast gives null both when no modal widget is up and when the one that is up has
        // another type, so polling goes on until a T appears.
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Stopped before act runs, so that an event loop started inside act cannot fire it a
            // second time. The timer is deleted later, not now, because this code runs inside its
            // own signal and the lambda holding act belongs to that connection.
            poll->stop();
            poll->deleteLater();
            act(dialog);
        }
    });
    poll->start(10);
}

// Sends the key straight to the widget, so the result does not depend on which window has the
// keyboard focus. sendEvent returns after the event is handled and does not take ownership, so the
// event can live on the stack.
void PressEscape(QWidget* w) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

// Turns the first answer of a button set into Qt's button, to compare with the box's default
// button. Whatever is not Yes, Retry or Abort becomes Ok, so a new set that starts with another
// answer needs a case of its own.
QMessageBox::StandardButton ToQtFirst(MsgButtons buttons) {
    switch (FirstButton(buttons)) {
        case MsgAnswer::Yes:
            return QMessageBox::Yes;
        case MsgAnswer::Retry:
            return QMessageBox::Retry;
        case MsgAnswer::Abort:
            return QMessageBox::Abort;
        default:
            return QMessageBox::Ok;
    }
}

// Members are built in order and destroyed in reverse, so app exists before ui and outlives it. Qt
// allows one QApplication at a time; a test that makes its own must therefore use plain TEST and
// not this fixture.
class QtUiTest : public testing::Test {
protected:
    QApplication app{g_argc, g_argv};
    QtUi ui;
};

TEST_F(QtUiTest, MessageBoxShowsTextButtonsAndIconAndReturnsTheClick) {
    // MessageBox takes no title, so the title expected below has to come from this name.
    QApplication::setApplicationDisplayName(QStringLiteral("Bench"));
    struct Case {
        MsgButtons buttons;
        MsgIcon icon;
        QMessageBox::StandardButtons qtButtons;
        QMessageBox::Icon qtIcon;
        QMessageBox::StandardButton click;
        MsgAnswer answer;
    };
    // Each icon is used at least once, and six of the seven answers are clicked once. Abort is the
    // one left out; the Escape test gets it.
    const Case cases[] = {
        {MsgButtons::Ok, MsgIcon::Warning, QMessageBox::Ok, QMessageBox::Warning, QMessageBox::Ok,
         MsgAnswer::Ok},
        {MsgButtons::OkCancel, MsgIcon::Information, QMessageBox::Ok | QMessageBox::Cancel,
         QMessageBox::Information, QMessageBox::Cancel, MsgAnswer::Cancel},
        {MsgButtons::YesNo, MsgIcon::Question, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::Question, QMessageBox::No, MsgAnswer::No},
        {MsgButtons::YesNoCancel, MsgIcon::Error,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Critical,
         QMessageBox::Yes, MsgAnswer::Yes},
        {MsgButtons::RetryCancel, MsgIcon::None, QMessageBox::Retry | QMessageBox::Cancel,
         QMessageBox::NoIcon, QMessageBox::Retry, MsgAnswer::Retry},
        {MsgButtons::AbortRetryIgnore, MsgIcon::Warning,
         QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore, QMessageBox::Warning,
         QMessageBox::Ignore, MsgAnswer::Ignore},
    };
    for (const auto& c : cases) {
        QString text, title;
        QMessageBox::StandardButtons buttons;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // The two pointers are only compared with each other after the box has closed, and are
        // never followed.
        QAbstractButton* defaultButton = nullptr;
        QAbstractButton* firstButton = nullptr;
        // Capturing locals by reference works because MessageBox does not return before the click.
        // The click comes last, after everything has been read from the open box.
        WhenModal<QMessageBox>([&](QMessageBox* box) {
            text = box->text();
            title = box->windowTitle();
            buttons = box->standardButtons();
            icon = box->icon();
            defaultButton = box->defaultButton();
            firstButton = box->button(ToQtFirst(c.buttons));
            box->button(c.click)->click();
        });
        // 0xE9 is an accented e in Latin-1 but not valid UTF-8 when it stands alone, so decoding
        // the text as UTF-8 would fail the comparison below.
        EXPECT_EQ(ui.MessageBox("Can't open the file \xE9t\xE9.", c.buttons, c.icon), c.answer);
        EXPECT_EQ(text, QString::fromLatin1("Can't open the file \xE9t\xE9."));
        EXPECT_EQ(title, "Bench");
        EXPECT_EQ(buttons, c.qtButtons);
        EXPECT_EQ(icon, c.qtIcon);
        EXPECT_EQ(defaultButton, firstButton);
    }
}

TEST_F(QtUiTest, EscapeGivesTheBoxsWayOut) {
    // Escape gives Cancel where the box has it. Without it the answer is No for Yes/No, Abort for
    // Abort/Retry/Ignore, and Ok when that is the sole button.
    const std::pair<MsgButtons, MsgAnswer> cases[] = {
        {MsgButtons::Ok, MsgAnswer::Ok},
        {MsgButtons::OkCancel, MsgAnswer::Cancel},
        {MsgButtons::YesNo, MsgAnswer::No},
        {MsgButtons::YesNoCancel, MsgAnswer::Cancel},
        {MsgButtons::RetryCancel, MsgAnswer::Cancel},
        {MsgButtons::AbortRetryIgnore, MsgAnswer::Abort},
    };
    for (const auto& [buttons, answer] : cases) {
        // PressEscape takes any QWidget, so it fits as the act for a QMessageBox without a lambda.
        WhenModal<QMessageBox>(PressEscape);
        EXPECT_EQ(ui.MessageBox("Escape", buttons, MsgIcon::Warning), answer)
            << static_cast<int>(buttons);
    }
}

TEST(QtNameFilters, FromTheFrameworkFilterString) {
    // The input is pairs of label and patterns separated by bars. Qt wants the patterns in
    // parentheses with spaces between them, so "*.grf;*.tbl" becomes "(*.grf *.tbl)". "*.*"
    // becomes "*", because Qt would take the dot literally and miss names without one.
    const std::pair<const char*, QStringList> cases[] = {
        // A label that names its own patterns shows them once.
        {"Circuit (*.ckt)|*.ckt|All Files (*.*)|*.*||", {"Circuit (*.ckt)", "All Files (*)"}},
        {"Netlist (*.net)|*.net||", {"Netlist (*.net)"}},
        {"Graphs|*.grf;*.tbl||", {"Graphs (*.grf *.tbl)"}},
        {"Graphs (*.grf;*.tbl)|*.grf;*.tbl||", {"Graphs (*.grf *.tbl)"}},
        // Other words in the parentheses stay.
        {"Text (plain)|*.txt||", {"Text (plain) (*.txt)"}},
        {"", {}},
    };
    for (const auto& [filter, expected] : cases) {
        EXPECT_EQ(ToQtNameFilters(filter), expected) << filter;
    }
}

TEST_F(QtUiTest, OpenChooserOffersTheFiltersAndReturnsTheChosenFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("amp.ckt"));
    // The file has to be on disk, because a chooser in ExistingFile mode does not accept a name
    // that does not exist.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    QStringList filters;
    // Starts at a value other than the expected one, so the check below also shows that the act
    // ran.
    QFileDialog::FileMode mode = QFileDialog::AnyFile;
    QString title;
    WhenModal<QFileDialog>([&](QFileDialog* d) {
        filters = d->nameFilters();
        mode = d->fileMode();
        title = d->windowTitle();
        d->selectFile(path);
        // accept() is protected in QFileDialog but public in QDialog. It is virtual, so the call
        // through the base still runs the file dialog's own checks.
        static_cast<QDialog*>(d)->accept();
    });
    // Paths are passed as bytes in the file system's encoding, and the expected result is encoded
    // the same way.
    const auto chosen =
        ui.ChooseOpenFile({"Open Circuit", QFile::encodeName(dir.path()).toStdString(), "ckt",
                           "Circuit (*.ckt)|*.ckt|All Files (*.*)|*.*||"});
    EXPECT_EQ(chosen, QFile::encodeName(path).toStdString());
    EXPECT_EQ(filters, (QStringList{"Circuit (*.ckt)", "All Files (*)"}));
    EXPECT_EQ(mode, QFileDialog::ExistingFile);
    EXPECT_EQ(title, "Open Circuit");

    // A cancelled chooser gives no value at all, which a caller can tell from an empty path.
    WhenModal<QFileDialog>([](QFileDialog* d) { d->reject(); });
    EXPECT_EQ(ui.ChooseOpenFile({"Open Circuit", "", "", ""}), std::nullopt);
}

TEST_F(QtUiTest, SaveChooserAddsTheDefaultExtension) {
    QTemporaryDir dir;
    QString suffix;
    WhenModal<QFileDialog>([&](QFileDialog* d) {
        suffix = d->defaultSuffix();
        // The name has no extension, so the suffix "ckt" must turn "filter" into "filter.ckt". The
        // request names no folder, hence the full path here. The folder is new and empty, so there
        // is no overwrite question to hold up accept().
        d->selectFile(dir.filePath(QStringLiteral("filter")));
        static_cast<QDialog*>(d)->accept();
    });
    const auto chosen = ui.ChooseSaveFile({"Save As", "", "ckt", "Circuit (*.ckt)|*.ckt||"});
    EXPECT_EQ(suffix, "ckt");
    EXPECT_EQ(chosen, QFile::encodeName(dir.filePath(QStringLiteral("filter.ckt"))).toStdString());
}

// A save chooser shows the folder it is given, with the proposed name in
// it, whatever folder a chooser showed before; a proposed path goes
// beside its file.
TEST_F(QtUiTest, SaveChooserStartsInTheFolderItIsGiven) {
    QTemporaryDir before, given;
    const std::string folder = QFile::encodeName(given.path()).toStdString();
    const std::string elsewhere = QFile::encodeName(before.path()).toStdString();
    struct Case {
        const char* what;
        FileChooserRequest request;
        QString directory;
        QString name;
    };
    // The second field is the proposed name or path and the last one the folder. In the third row
    // the path is split: its folder part must be the one shown and "amp.ckt" alone must stand in
    // the name box.
    const Case cases[] = {
        {"a name",
         {"Save As", "Circuit1.ckt", "ckt", "", 0, 1, nullptr, folder},
         given.path(),
         QStringLiteral("Circuit1.ckt")},
        {"no name", {"Save As", "", "ckt", "", 0, 1, nullptr, folder}, given.path(), QString()},
        {"a path of its own",
         {"Save As", elsewhere + "/amp.ckt", "ckt", "", 0, 1, nullptr, elsewhere},
         before.path(),
         QStringLiteral("amp.ckt")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A chooser that looked into another folder first.
        WhenModal<QFileDialog>([](QFileDialog* d) { d->reject(); });
        ui.ChooseOpenFile({"Open", QFile::encodeName(before.path()).toStdString() + "/", "", ""});
        QString directory, name;
        WhenModal<QFileDialog>([&](QFileDialog* d) {
            directory = d->directory().absolutePath();
            // This is the object name of the name box in Qt's own widget dialog. If it is not
            // found, name stays empty and the two rows that propose a name fail.
            if (auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name = edit->text();
            d->reject();
        });
        EXPECT_EQ(ui.ShowSaveChooser(c.request), std::nullopt);
        // Both sides go through absolutePath(), so a different spelling of the same folder does
        // not matter.
        EXPECT_EQ(directory, QDir(c.directory).absolutePath());
        EXPECT_EQ(name, c.name);
    }
}

TEST_F(QtUiTest, ColourPickerStartsAtTheGivenColour) {
    QColor initial;
    WhenModal<QColorDialog>([&](QColorDialog* d) {
        // Read before the next line replaces it, since this is the colour the picker was opened
        // with.
        initial = d->currentColor();
        d->setCurrentColor(QColor(10, 20, 30));
        static_cast<QDialog*>(d)->accept();
    });
    // The three channels differ in both colours, so swapping red and blue on the way in or out
    // would show.
    EXPECT_EQ(ui.ChooseColor(RGB(200, 100, 50)), RGB(10, 20, 30));
    EXPECT_EQ(initial, QColor(200, 100, 50));

    WhenModal<QColorDialog>([](QColorDialog* d) { d->reject(); });
    // The start colour 0 is black, a valid choice, so a cancel has to come back as no value and
    // not as 0.
    EXPECT_EQ(ui.ChooseColor(0), std::nullopt);
}

TEST_F(QtUiTest, FontPickerReturnsTheFontAndKeepsTheColour) {
    FontChoice initial;
    std::strcpy(initial.font.faceName, "Sans Serif");
    // A negative height is the character height in pixels: 16 * 72 / 96 = 12 points, the size the
    // dialog must offer.
    initial.font.height = -16;
    // QFont has no escapement, so this value can only come back if ChooseFont carries it over from
    // the initial choice. The same goes for the colour.
    initial.font.escapement = 900;
    initial.color = RGB(0, 0, 255);

    QFont offered, picked;
    WhenModal<QFontDialog>([&](QFontDialog* d) {
        offered = d->currentFont();
        QFont f = d->currentFont();
        // 15 points are 15 * 96 / 72 = 20 pixels, hence the height of -20 expected below.
        f.setPointSize(15);
        d->setCurrentFont(f);
        // Read back from the dialog because the family and style depend on the fonts installed on
        // the machine. The checks compare with what the dialog settled on, not with fixed names.
        picked = d->currentFont();
        static_cast<QDialog*>(d)->accept();
    });
    const auto chosen = ui.ChooseFont(initial);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(offered.pointSize(), 12);  // 16 pixels at 96 dots per inch
    EXPECT_EQ(chosen->font.height, -20);
    EXPECT_EQ(chosen->font.weight, picked.weight());
    EXPECT_EQ(chosen->font.italic, picked.italic() ? 1 : 0);
    EXPECT_STREQ(chosen->font.faceName, picked.family().toLatin1().constData());
    EXPECT_EQ(chosen->font.escapement, 900);
    EXPECT_EQ(chosen->color, RGB(0, 0, 255));

    WhenModal<QFontDialog>([](QFontDialog* d) { d->reject(); });
    EXPECT_EQ(ui.ChooseFont(initial), std::nullopt);
}

TEST_F(QtUiTest, LogFontSurvivesTheTripThroughQFont) {
    LogFont lf;
    std::strcpy(lf.faceName, "Courier");
    // 13 pixels are 13 * 72 / 96 = 9.75 points, which a double holds exactly. The size must stay
    // fractional in QFont for the check with EXPECT_EQ to hold.
    lf.height = -13;
    lf.weight = 700;
    lf.italic = 1;
    lf.underline = 1;
    lf.strikeOut = 1;
    const LogFont back = LogFontFromFont(FontFromLogFont(lf));
    EXPECT_STREQ(back.faceName, "Courier");
    EXPECT_EQ(back.height, -13);
    EXPECT_EQ(back.weight, 700);
    EXPECT_EQ(back.italic, 1);
    EXPECT_EQ(back.underline, 1);
    EXPECT_EQ(back.strikeOut, 1);

    // Pixels at 96 dots per inch, either way.
    EXPECT_EQ(FontFromLogFont(lf).pointSizeF(), 9.75);
    // A QFont sized in pixels reports no point size, so the height has to be taken from its pixel
    // size: 17 gives -17.
    QFont pixels(QStringLiteral("Courier"));
    pixels.setPixelSize(17);
    EXPECT_EQ(LogFontFromFont(pixels).height, -17);
}

}  // namespace

namespace {

// The open dialog of the document manager completes a bare typed name with
// the selected filter's extensions.
TEST(QtUi, OpenDialogCompletesATypedNameFromTheFilter) {
    QApplication app(g_argc, g_argv);
    QTemporaryDir dir;
    // The temporary QFile closes at the end of the statement and leaves an empty amp.net behind.
    QFile(dir.filePath("amp.net")).open(QIODevice::WriteOnly);
    const std::string base = QFile::encodeName(dir.path()).toStdString();
    struct Case {
        const char* typed;
        unsigned flags;
        bool accepted;
        std::string chosen;
    };
    // "amp" becomes amp.net because that is the one of the filter's two extensions found on disk.
    // "amp.ckt" already has an extension, so it is not swapped for amp.net and the dialog is not
    // accepted. "other" matches no file and comes back bare.
    const Case cases[] = {
        {"amp", kOfnFileMustExist, true, base + "/amp.net"},
        {"amp.ckt", 0, false, ""},
        {"other", 0, true, base + "/other"},
    };
    for (const Case& c : cases) {
        FileChooserRequest request;
        request.filter = "Circuits (*.ckt;*.net)|*.ckt;*.net|All Files (*.*)|*.*||";
        request.flags = c.flags;
        CMultiExtFilterFileDialog dialog(request, false, nullptr);
        dialog.setDirectory(dir.path());
        dialog.selectFile(QString::fromLatin1(c.typed));
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted) << c.typed;
        if (c.accepted) EXPECT_EQ(dialog.ChosenPath(), c.chosen) << c.typed;
        // Filters count from 1, and the number is right for the refused name too.
        EXPECT_EQ(dialog.ChosenFilter(), 1);
    }
}

// A name saved without extension takes the extension of the type chosen in
// the save dialog; a filter of every file keeps the default extension, and a
// typed extension stays.
TEST(QtUi, SaveDialogAddsTheChosenTypesExtension) {
    QApplication app(g_argc, g_argv);
    QTemporaryDir dir;
    const std::string base = QFile::encodeName(dir.path()).toStdString();
    const std::string pcb =
        "Eagle PCB file (*.scr)|*.scr|OrCad PCB file (*.asc)|*.asc|PADS 2000 (*.net)|*.net||";
    struct Case {
        std::string filter;
        int chosen;
        const char* typed;
        std::string path;
    };
    // The first three rows differ only in the chosen type. In the last row the type is every file,
    // which has no extension to give, so "txt" from the request is used.
    const Case cases[] = {
        {pcb, 1, "board", base + "/board.scr"},
        {pcb, 2, "board", base + "/board.asc"},
        {pcb, 3, "board", base + "/board.net"},
        {pcb, 3, "board.txt", base + "/board.txt"},
        {"Bill of Materials (*.log)|*.log|All Files (*.*)|*.*||", 1, "parts", base + "/parts.log"},
        {"Bill of Materials (*.log)|*.log|All Files (*.*)|*.*||", 2, "parts", base + "/parts.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        FileChooserRequest request;
        request.filter = c.filter;
        request.defaultExt = "txt";
        // No row writes a file, so the folder stays empty and the overwrite prompt has nothing to
        // ask about.
        request.flags = kOfnHideReadOnly | kOfnOverwritePrompt;
        CMultiExtFilterFileDialog dialog(request, true, nullptr);
        dialog.setDirectory(dir.path());
        // chosen counts from 1 but the list from 0, so 2 picks the entry at 1, the .asc type in
        // the first filter.
        dialog.selectNameFilter(dialog.nameFilters().at(c.chosen - 1));
        dialog.selectFile(QString::fromLatin1(c.typed));
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.ChosenFilter(), c.chosen);
        EXPECT_EQ(dialog.ChosenPath(), c.path);
    }
}

// A painted picture's image is the painter's drawing on a surface like a
// window's backing image, so a label measured to end at the right edge ends
// there; the SVG goes beside it as given.
TEST_F(QtUiTest, APaintedPictureIsDrawnAsAWindowDrawsIt) {
    LogFont font;
    font.height = -13;
    std::strcpy(font.faceName, "Arial");
    const CSize pixels(120, 30);
    // The same function paints the clipboard picture and the comparison image, so a difference
    // between them can only come from the surfaces. The text starts at 120 less its measured width
    // and so should end at the right edge.
    const auto paint = [&](DrawContext& dc) {
        dc.SelectFont(font);
        const int width = dc.GetTextExtent("1.000Meg").cx;
        dc.TextOut({pixels.cx - width, 5}, "1.000Meg");
    };
    const std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\"/>";
    ASSERT_TRUE(ui.SetClipboardPaintedPicture(svg, pixels, paint));
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->data(QStringLiteral("image/svg+xml")).toStdString(), svg);
    // QImage's comparison also looks at the format, so the copy is brought to the format of the
    // window image.
    const QImage copied =
        qvariant_cast<QImage>(data->imageData()).convertToFormat(QImage::Format_RGB32);
    QImage window(pixels.cx, pixels.cy, QImage::Format_RGB32);
    // A new QImage holds undefined pixels, so the background must be filled before painting.
    window.fill(Qt::white);
    {
        // The painter lives in a block of its own so that it has finished with the image before
        // the comparison.
        QPainter painter(&window);
        QtDrawContext dc(painter);
        paint(dc);
    }
    EXPECT_EQ(copied, window);
    // Ink reaches the last few columns but is not cut by the edge.
    int rightmost = -1;
    // Columns are scanned from left to right, so the last hit is the rightmost dark one. Pixels of
    // 128 or lighter, such as the faint edge of smoothed text, do not count as ink. The checks
    // then accept columns 116 to 119, and -1 for an empty picture fails.
    for (int x = 0; x < copied.width(); ++x)
        for (int y = 0; y < copied.height(); ++y)
            if (qGray(copied.pixel(x, y)) < 128) rightmost = x;
    EXPECT_GT(rightmost, pixels.cx - 5);
    EXPECT_LT(rightmost, pixels.cx);
}

}  // namespace

#pragma once
// The Ui service with real Qt dialogs, installed by the program at start-up.
#include <QFileDialog>
#include <QString>
#include <QStringList>

#include "platform/Ui.h"

class QFont;
class QWidget;

class QtUi : public Ui {
public:
    MsgAnswer MessageBox(const std::string& text, MsgButtons buttons, MsgIcon icon) override;
    std::optional<std::string> ChooseOpenFile(const FileChooserRequest& request) override;
    std::optional<std::string> ShowSaveChooser(const FileChooserRequest& request) override;
    std::optional<COLORREF> ChooseColor(COLORREF initial) override;
    std::optional<FontChoice> ChooseFont(const FontChoice& initial) override;
    void SetClipboardText(const std::string& text) override;
    std::optional<std::string> GetClipboardText() override;
    bool SetClipboardPicture(const std::string& svg, CSize pixels) override;
    bool SetClipboardPaintedPicture(const std::string& svg, CSize pixels,
                                    const PicturePainter& paint) override;
    void Beep() override;
    PopupMenuAnswer TrackPopupMenu(const std::vector<PopupMenuItem>& items,
                                   CPoint screenPoint) override;
};

// Opens a local page in the user's browser; false when it cannot.
bool QtOpenPage(const std::string& path);

// The file dialog of the choosers. An open dialog without a default
// extension completes a name typed without extension with the selected
// filter's extensions (see TypedFileName.h).
class CMultiExtFilterFileDialog : public QFileDialog {
public:
    CMultiExtFilterFileDialog(const FileChooserRequest& request, bool save, QWidget* parent);
    // The path the dialog ended with, completed where it was.
    const std::string& ChosenPath() const { return m_chosen; }
    // The number of the selected filter, from 1.
    int ChosenFilter() const;
    void accept() override;

private:
    bool m_save;
    bool m_completes = false;
    bool m_mustExist = false;
    std::vector<FileFilter> m_filters;
    std::string m_defaultExt;
    std::string m_chosen;
};

// The name filters of a Qt file dialog for the framework's filter string:
// "Label (patterns)" each, "*.*" meaning every file; empty for an empty
// string.
QStringList ToQtNameFilters(const std::string& filter);

// A logical font's height is in pixels of a 96 dots-per-inch screen
// (negative: the character height, positive: the cell height); the QFont
// carries it in points, as the font dialog lists them.
QFont FontFromLogFont(const LogFont& lf);
LogFont LogFontFromFont(const QFont& font);

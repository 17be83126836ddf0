#pragma once
// The user-interface service the core talks to: message boxes, file
// choosers and pickers. The Qt back end shows real dialogs; tests install a
// scripted one that records every text and answers from a queue.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Geometry.h"

class DrawContext;

// Draws a picture on a surface of the picture's pixels.
using PicturePainter = std::function<void(DrawContext&)>;

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgAnswer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

// One entry of a file chooser's type list: the text the user sees and the
// name patterns it stands for ("*.ckt").
struct FileFilter {
    std::string label;
    std::vector<std::string> patterns;
    friend bool operator==(const FileFilter&, const FileFilter&) = default;
};

// Splits the framework's filter string, pairs of label and ';'-separated
// patterns joined by '|' and closed by "||"
// ("Circuit (*.ckt)|*.ckt|All Files (*.*)|*.*||"). A label without patterns
// is dropped, since it could select nothing.
std::vector<FileFilter> ParseFileFilters(std::string_view filter);

// Options of a file chooser.
enum FileDialogFlags : unsigned {
    kOfnOverwritePrompt = 0x2,
    kOfnHideReadOnly = 0x4,
    kOfnAllowMultiSelect = 0x200,
    kOfnPathMustExist = 0x800,
    kOfnFileMustExist = 0x1000,
};

// What a file chooser is asked to show.
struct FileChooserRequest {
    std::string title;       // empty: the chooser's own caption
    std::string fileName;    // the proposed file name or folder; may be empty
    std::string defaultExt;  // without the dot; added to a saved name that has none
    std::string filter;      // the framework's filter string; empty: every file
    unsigned flags = 0;      // FileDialogFlags
    int filterIndex = 1;     // the filter selected at first, counted from 1
    // When set, receives the number (from 1) of the filter the user chose.
    int* chosenFilter = nullptr;
    // The folder the chooser starts in; empty: where `fileName` points. A
    // save chooser is always given one (SaveFolders.h).
    std::string folder{};
};

// A font chosen with its colour; the colour is passed through by choosers
// that cannot change it.
struct FontChoice {
    LogFont font;
    COLORREF color = RGB(0, 0, 0);
    friend bool operator==(const FontChoice&, const FontChoice&) = default;
};

// One entry of a popup menu; an empty text or the id -1 is a separator.
struct PopupMenuItem {
    int id = 0;
    std::string text;
    // Shown but not choosable (the item's enabled mark cleared).
    bool grayed = false;
    // Shown with a check mark.
    bool checked = false;
    friend bool operator==(const PopupMenuItem&, const PopupMenuItem&) = default;
};

// How a popup menu ended: `tracked` false when it could not be shown,
// `command` 0 when it was dismissed without a choice.
struct PopupMenuAnswer {
    bool tracked = true;
    int command = 0;
};

class Ui {
public:
    virtual ~Ui() = default;

    // The installed service; a headless default that writes the text to
    // stderr, answers the first button and cancels every chooser when none
    // was installed.
    static Ui& Get();
    // Installs `ui` (not owned) and returns the one it replaces; null puts
    // the headless default back.
    static Ui* Install(Ui* ui);

    virtual MsgAnswer MessageBox(const std::string& text, MsgButtons buttons = MsgButtons::Ok,
                                 MsgIcon icon = MsgIcon::Warning) = 0;

    // Each chooser returns nothing when the user cancels.
    virtual std::optional<std::string> ChooseOpenFile(const FileChooserRequest& request) = 0;
    // Every save chooser starts where the user can save
    // (SaveFolders::PlaceRequest), and the folder chosen is where the next
    // one starts; the service shows the chooser as placed.
    std::optional<std::string> ChooseSaveFile(FileChooserRequest request);
    virtual std::optional<std::string> ShowSaveChooser(const FileChooserRequest& request) = 0;
    virtual std::optional<COLORREF> ChooseColor(COLORREF initial) = 0;
    virtual std::optional<FontChoice> ChooseFont(const FontChoice& initial) = 0;

    // Plain text on the clipboard. The base keeps it inside the process, so
    // a headless run still copies and pastes.
    virtual void SetClipboardText(const std::string& text);
    virtual std::optional<std::string> GetClipboardText();
    // A picture for other programs: the SVG drawing, offered as SVG and as
    // a PNG of `pixels` made from it. False when the clipboard cannot be
    // opened. The base keeps the last one inside the process.
    virtual bool SetClipboardPicture(const std::string& svg, CSize pixels);
    // The same picture with its raster copy painted by `paint` on a surface
    // of `pixels` that measures text as the windows do. A raster made from
    // the SVG sets its text in the rasterizer's fonts, wider or narrower
    // than the widths the drawing laid its labels out by, so a label laid
    // against an edge would be cut. The base offers the SVG as
    // SetClipboardPicture does.
    virtual bool SetClipboardPaintedPicture(const std::string& svg, CSize pixels,
                                            const PicturePainter& paint);
    // The default beep; the base has no speaker.
    virtual void Beep() {}
    // The picture the base keeps (empty before the first).
    static const std::string& LastClipboardPicture();
    // Shows a popup menu at a screen point until the user chooses or
    // dismisses it. The base cannot show one and answers untracked.
    virtual PopupMenuAnswer TrackPopupMenu(const std::vector<PopupMenuItem>& items,
                                           CPoint screenPoint);
};

// Installs a service for the lifetime of the object and puts the previous
// one back afterwards.
class ScopedUiInstall {
public:
    explicit ScopedUiInstall(Ui& ui) : m_previous(Ui::Install(&ui)) {}
    ~ScopedUiInstall() { Ui::Install(m_previous); }
    ScopedUiInstall(const ScopedUiInstall&) = delete;
    ScopedUiInstall& operator=(const ScopedUiInstall&) = delete;

private:
    Ui* m_previous;
};

// The answer a user gets by pressing Enter on a box with these buttons: the
// first one.
MsgAnswer FirstButton(MsgButtons buttons);
// Whether a box with these buttons can give this answer.
bool HasButton(MsgButtons buttons, MsgAnswer answer);

// Shorthand for Ui::Get().MessageBox.
inline MsgAnswer ShowMessage(const std::string& text, MsgButtons buttons = MsgButtons::Ok,
                             MsgIcon icon = MsgIcon::Warning) {
    return Ui::Get().MessageBox(text, buttons, icon);
}

// Boxes that can come up again and again (one per failed evaluation, one per
// imported part) let the user silence them. Each such box belongs to a kind;
// every box of a kind asks "Continue showing this message?" with Yes and No,
// and a No keeps further boxes of that kind from showing until the kind is
// resumed (a new simulation run does that for some kinds) or the program
// ends.
namespace RepeatingMessages {

inline constexpr std::string_view kQuestion = "Continue showing this message?";

// Shows `text` with the question added (unless it already ends with it) and
// returns the answer: Yes, or No after which the kind is suppressed. A
// suppressed kind shows nothing and answers No.
MsgAnswer Show(std::string_view kind, const std::string& text, MsgIcon icon = MsgIcon::Warning);

bool IsSuppressed(std::string_view kind);
void Suppress(std::string_view kind);
void Resume(std::string_view kind);
void ResumeAll();

// The suppressed kinds, so a test can start clean and put them back.
std::vector<std::string> SuppressedKinds();
void SetSuppressedKinds(const std::vector<std::string>& kinds);

}  // namespace RepeatingMessages

#pragma once
// The user-interface service the core talks to: message boxes, file
// choosers and pickers. The Qt back end shows real dialogs; tests install a
// scripted one that records every text and answers from a queue.
#include <string>

enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class MsgIcon { None, Information, Warning, Error, Question };
enum class MsgAnswer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

class Ui {
public:
    virtual ~Ui() = default;

    // The installed service; a headless default that writes the text to
    // stderr and answers the first button when none was installed.
    static Ui& Get();
    // Installs `ui` (not owned) and returns the one it replaces; null puts
    // the headless default back.
    static Ui* Install(Ui* ui);

    virtual MsgAnswer MessageBox(const std::string& text, MsgButtons buttons = MsgButtons::Ok,
                                 MsgIcon icon = MsgIcon::Warning) = 0;
};

// Shorthand for Ui::Get().MessageBox.
inline MsgAnswer ShowMessage(const std::string& text, MsgButtons buttons = MsgButtons::Ok,
                             MsgIcon icon = MsgIcon::Warning) {
    return Ui::Get().MessageBox(text, buttons, icon);
}

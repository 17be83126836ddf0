#pragma once
// Every dialog form of the program, registered for the dialogs' data
// classes: what the program does at its start, and what a test of the whole
// program does in its place.
void RegisterAllDialogs();

class QString;
class QWidget;
// Names the program. No display name is given: the window system would add
// it to every title, and the main window's title names the program already.
void NameProgram();
// The title as the window system's title bar shows it.
QString ShownTitleOf(const QWidget& window);
// The width a window needs for its whole title on the title bar.
int TitleWidthOf(const QWidget& window);
// Widens the window to that width; each dialog gets it as it is shown.
void FitTitle(QWidget& window);

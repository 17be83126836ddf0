#pragma once
// The one QApplication of the part dialog tests, shared by every test file
// of the program (a second one would be made and torn down twice).
#include <QApplication>

#include "QtTestArgs.h"

inline QApplication& DialogApp() {
    static QApplication app(g_argc, g_argv);
    return app;
}

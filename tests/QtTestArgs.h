#pragma once
// A QApplication keeps references to argc and argv for its whole life, so
// the Qt tests hand it storage that outlives every test.
inline int g_argc = 1;
inline char g_qtTestName[] = "z9_ui_tests";
inline char* g_argv[] = {g_qtTestName, nullptr};

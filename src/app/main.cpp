#include <QApplication>

#include "app/ui/MainFrame.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    CMainFrame frame;
    frame.show();
    return app.exec();
}

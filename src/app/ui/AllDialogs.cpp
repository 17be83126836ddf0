#include "app/ui/AllDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <algorithm>

#include "analysis/ui/RegisterAnalysisDialogs.h"
#include "app/ui/ChoosePartDialog.h"
#include "app/ui/NewSheetDialog.h"
#include "app/ui/SmallDialogs.h"
#include "behaviors/ui/RegisterBehaviorDialogs.h"
#include "behaviors/ui/UserParamsForm.h"
#include "digital/ui/DigitalRunDialogs.h"
#include "digital/ui/PortDialogs.h"
#include "digitalmodels/ui/DigitalModelDialogs.h"
#include "document/ui/RegisterDocumentDialogs.h"
#include "editor/ui/EditOptionsDialog.h"
#include "editor/ui/EditTextFieldDialog.h"
#include "graphdoc/ui/GraphDocDialogs.h"
#include "graphview/ui/ChartSettingsDialog.h"
#include "modeldialogs/ui/RegisterModelDialogs.h"
#include "modeldialogs/ui/SimModelPropDialog.h"
#include "parts/ui/RegisterPartDialogs.h"
#include "partsdb/ui/SelectDeviceDialog.h"
#include "results/ui/EditSignalDialog.h"
#include "symbols/ui/SymedForms.h"

namespace {

const QString kTitleFitterName = QStringLiteral("z9DialogTitleFitter");

// Widens each dialog as it is first shown so the window manager has room
// for its whole title beside the title bar's buttons.
class DialogTitleFitter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            if (auto* dialog = qobject_cast<QDialog*>(watched); dialog && dialog->isWindow())
                FitTitle(*dialog);
        }
        return false;
    }
};

}  // namespace

void NameProgram() { QApplication::setApplicationName(QStringLiteral("Benchtop")); }

QString ShownTitleOf(const QWidget& window) {
    // With no display name the title bar shows the title as it stands, and
    // the program's name only in place of an empty one.
    const QString title = window.windowTitle();
    return title.isEmpty() ? QCoreApplication::applicationName() : title;
}

int TitleWidthOf(const QWidget& window) {
    // Title bars set their text a little larger and bolder than dialogs;
    // the icon and the close, minimize and maximize buttons take the rest.
    QFont font = QApplication::font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.1);
    constexpr int kTitleBarButtons = 140;
    return QFontMetrics(font).horizontalAdvance(ShownTitleOf(window)) + kTitleBarButtons;
}

void FitTitle(QWidget& window) {
    if (window.windowTitle().isEmpty()) return;
    const int wanted = TitleWidthOf(window);
    if (window.width() >= wanted) return;
    window.setMinimumWidth(std::max(window.minimumWidth(), wanted));
    window.resize(wanted, window.height());
}

void RegisterAllDialogs() {
    if (QCoreApplication* app = QCoreApplication::instance();
        app != nullptr && app->findChild<QObject*>(kTitleFitterName) == nullptr) {
        auto* fitter = new DialogTitleFitter(app);
        fitter->setObjectName(kTitleFitterName);
        app->installEventFilter(fitter);
    }
    RegisterPartDialogs();
    RegisterEditorDialogs();
    RegisterDocumentDialogs();
    RegisterDigitalRunDialogs();
    RegisterDigitalPortDialogs();
    RegisterDigitalModelDialogs();
    RegisterAppDialogs();
    RegisterNewSheetDialog();
    RegisterAnalysisDialogs();
    RegisterResultDialogs();
    RegisterGraphDocDialogs();
    RegisterPartsDbDialogs();
    RegisterChoosePartDialog();
    RegisterModelDialogs();
    RegisterBehaviorDialogs();
    RegisterEditOptionsDialogs();
    RegisterSimModelPropDialog();
    RegisterUserParamsForm();
    RegisterSymbolEditorDialogs();
    RegisterChartDialogs();
}

#include "parts/ui/RegisterPartDialogs.h"

#include <QApplication>

#include "parts/ui/AddPinDialog.h"
#include "parts/ui/BusConnectionsDialog.h"
#include "parts/ui/PartNameDialog.h"
#include "platform/DialogRegistry.h"

namespace {

template <class Dialog, class Data>
DialogResult Show(Data& data) {
    Dialog dialog(data, QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted ? DialogResult::Ok : DialogResult::Cancel;
}

}  // namespace

void RegisterPartDialogs() {
    DialogRegistry::Register<CPartNameDlgData>(&Show<PartNameDialog, CPartNameDlgData>);
    DialogRegistry::Register<CAddPinDlgData>(&Show<AddPinDialog, CAddPinDlgData>);
    DialogRegistry::Register<BusConnectionsData>(&Show<BusConnectionsDialog, BusConnectionsData>);
}

#pragma once
// The "Bus Connections" dialog: the main-end bits each tap carries, one edit
// box per tap row, and the "Auto Distribute" switch.
#include <QDialog>
#include <array>

#include "parts/Bus.h"

class QCheckBox;
class QLineEdit;

class BusConnectionsDialog : public QDialog {
    Q_OBJECT
public:
    BusConnectionsDialog(BusConnectionsData& data, QWidget* parent = nullptr);

    QLineEdit* RowEdit(int row) const { return m_rows.at(static_cast<size_t>(row)); }
    QCheckBox* AutoDistribute() const { return m_auto; }

private:
    void WriteBack();

    BusConnectionsData& m_data;
    std::array<QLineEdit*, BusConnectionsData::kRows> m_rows{};
    QCheckBox* m_auto;
};

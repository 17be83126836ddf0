#pragma once
// The "Library files" dialog: the circuit's library list, with files added
// through a file chooser and removed by their text.
#include <QDialog>

#include "behaviors/Library.h"

class QListWidget;
class QPushButton;

class LibraryFilesDialog : public QDialog {
    Q_OBJECT
public:
    LibraryFilesDialog(CLibraryFilesDlgData& data, QWidget* parent = nullptr);

    QListWidget* List() const { return m_list; }
    QPushButton* AddButton() const { return m_add; }
    QPushButton* RemoveButton() const { return m_remove; }

private:
    void Refill();
    void OnAdd();
    void OnRemove();

    CLibraryFilesDlgData& m_data;
    QListWidget* m_list;
    QPushButton* m_add;
    QPushButton* m_remove;
};

#pragma once
// The "Title Properties" form over its data: the parameter list with the
// edit and "Accept", the show switch, the pages and the font with its
// preview.
#include <QDialog>

#include "parts/TitlePropertiesDlg.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTreeWidget;

class TitlePropertiesDialog : public QDialog {
    Q_OBJECT
public:
    TitlePropertiesDialog(CTitlePropertiesDlg& data, QWidget* parent = nullptr);

    QTreeWidget* List() const { return m_list; }
    QLineEdit* Edit() const { return m_edit; }
    QPushButton* AcceptButton() const { return m_accept; }
    QLabel* ParamName() const { return m_paramName; }
    QCheckBox* ShowTitleBox() const { return m_show; }
    QRadioButton* Page(int position) const { return m_pages[position]; }

private:
    void ShowData();
    void OnSelectionChanged();
    void OnAccept();
    void OnFont();
    void WriteBack();

    CTitlePropertiesDlg& m_data;
    QTreeWidget* m_list;
    QLineEdit* m_edit;
    QPushButton* m_accept;
    QLabel* m_paramName;
    QCheckBox* m_show;
    QRadioButton* m_pages[3];
    QWidget* m_preview;
    bool m_filling = false;
};

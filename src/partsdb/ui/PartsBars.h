#pragma once
// The two dialog bars under the Devices tab's parts tree: the options bar
// (the ordering of the Devices page and two switches) and the preview bar
// (the selected part's description and symbol).
#include <QWidget>
#include <functional>
#include <string>

class CCktDoc;
class CPartPreview;
class CPartsTreeOptions;
class QCheckBox;
class QComboBox;
class QPlainTextEdit;

class CPartsTreeOptionsBar : public QWidget {
public:
    CPartsTreeOptionsBar(CPartsTreeOptions& options, QWidget* parent = nullptr);

    // Shows the options' state in the controls.
    void UpdateControls();
    QComboBox* Combo() const { return m_combo; }
    QCheckBox* PackagesBox() const { return m_packages; }
    QCheckBox* ModelsBox() const { return m_models; }
    // The switches act on this document (set by the program).
    std::function<CCktDoc*()> activeDocument;

private:
    CPartsTreeOptions& m_options;
    QComboBox* m_combo;
    QCheckBox* m_packages;
    QCheckBox* m_models;
};

// The symbol picture of the preview bar.
class CPartPreviewFrame : public QWidget {
public:
    CPartPreviewFrame(CPartPreview& preview, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CPartPreview& m_preview;
};

class CPartPreviewBar : public QWidget {
public:
    CPartPreviewBar(CPartPreview& preview, QWidget* parent = nullptr);

    // Shows the part of that name.
    void SetPart(const std::string& name);
    // Whether the bar lies in a floating window, which leaves a narrower
    // margin.
    void SetFloating(bool floating);
    QPlainTextEdit* Description() const { return m_edit; }
    CPartPreviewFrame* Picture() const { return m_picture; }
    void ShowDescription();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Relayout();
    CPartPreview& m_preview;
    CPartPreviewFrame* m_picture;
    QPlainTextEdit* m_edit;
    QComboBox* m_hidden;
    bool m_floating = false;
};

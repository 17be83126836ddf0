/*
 * Builds the two bars and ties them to core objects held by reference, which must outlive the
 * widgets. In the options bar a click goes to the options object, and UpdateControls copies the
 * state the other way. In the preview bar SetPart passes the name to the core preview and then
 * shows its description. The preview's invalidate callback queues a repaint of the picture, and
 * each paint inside the bar brings the description up to date as well.
 */
#include "partsdb/ui/PartsBars.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "partsdb/DevicesBar.h"
#include "platform/ui/QtDrawContext.h"

namespace {

// QRect's two-corner constructor counts the right and bottom edge as inside, so the size is passed
// instead of the corners.
QRect ToQRect(const CRect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

}  // namespace

CPartsTreeOptionsBar::CPartsTreeOptionsBar(CPartsTreeOptions& options, QWidget* parent)
    : QWidget(parent),
      m_options(options),
      m_combo(new QComboBox(this)),
      m_packages(new QCheckBox(QStringLiteral("Only Parts With Packages"), this)),
      m_models(new QCheckBox(QStringLiteral("Only Parts With Models"), this)) {
    setObjectName(QStringLiteral("PartsTreeOptionsBar"));
    setAutoFillBackground(true);
    m_combo->setObjectName(QStringLiteral("ViewCombo"));
    m_packages->setObjectName(QStringLiteral("OnlyWithPackages"));
    m_models->setObjectName(QStringLiteral("OnlyWithModels"));
    // The entries keep the order of kOrderings, because a combo index is used directly as the
    // ordering number.
    for (const char* ordering : CPartsTreeOptions::kOrderings)
        m_combo->addItem(QString::fromLatin1(ordering));
    auto* layout = new QVBoxLayout(this);
    // The bar's top lies under the tab strip of the tree above it.
    layout->setContentsMargins(4, 18, 4, 2);
    layout->setSpacing(2);
    layout->addWidget(m_combo);
    layout->addWidget(m_packages);
    layout->addWidget(m_models);
    layout->addStretch();
    // OnInit comes first so that the controls show the state it leaves behind.
    m_options.OnInit();
    UpdateControls();
    // activated and clicked report the user's actions, not setCurrentIndex or setChecked, so
    // UpdateControls does not call back into the options.
    connect(m_combo, QOverload<int>::of(&QComboBox::activated), this,
            [this](int index) { m_options.OnOrderingChosen(index); });
    connect(m_packages, &QCheckBox::clicked, this, [this](bool checked) {
        // The document is looked up at each click, since the active one may change; without a
        // lookup function the options get null.
        m_options.OnOnlyWithPackages(checked, activeDocument ? activeDocument() : nullptr);
    });
    connect(m_models, &QCheckBox::clicked, this, [this](bool checked) {
        m_options.OnOnlyWithModels(checked, activeDocument ? activeDocument() : nullptr);
    });
}

void CPartsTreeOptionsBar::UpdateControls() {
    const QSignalBlocker block(m_combo);
    m_combo->setCurrentIndex(m_options.m_ordering);
    m_packages->setChecked(m_options.m_onlyWithPackages);
    m_models->setChecked(m_options.m_onlyWithModels);
}

CPartPreviewFrame::CPartPreviewFrame(CPartPreview& preview, QWidget* parent)
    : QWidget(parent), m_preview(preview) {
    setObjectName(QStringLiteral("PreviewPicture"));
}

void CPartPreviewFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(palette().color(QPalette::Mid));
    // A one-pixel outline reaches one pixel past the given size, so a widget 100 wide needs a
    // rectangle 99 wide to keep its right edge visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    QtDrawContext dc(painter);
    m_preview.Draw(dc, CRect(0, 0, width(), height()));
    // Runs after Draw so that the text matches the state drawing leaves. A frame placed in another
    // kind of parent just skips it.
    if (auto* bar = dynamic_cast<CPartPreviewBar*>(parentWidget())) bar->ShowDescription();
}

CPartPreviewBar::CPartPreviewBar(CPartPreview& preview, QWidget* parent)
    : QWidget(parent),
      m_preview(preview),
      m_picture(new CPartPreviewFrame(preview, this)),
      m_edit(new QPlainTextEdit(this)),
      m_hidden(new QComboBox(this)) {
    setObjectName(QStringLiteral("PartPreviewBar"));
    setAutoFillBackground(true);
    m_edit->setObjectName(QStringLiteral("PreviewDescription"));
    m_edit->setReadOnly(true);
    m_hidden->setEnabled(false);
    m_hidden->hide();
    // Setting this replaces an earlier callback, so one bar at a time follows a preview. The
    // callback holds this bar and is good only while the bar lives.
    m_preview.invalidate = [this] { m_picture->update(); };
}

void CPartPreviewBar::SetPart(const std::string& name) {
    m_preview.SetPart(name);
    ShowDescription();
}

void CPartPreviewBar::ShowDescription() {
    const QString text = QString::fromLatin1(m_preview.GetDescription());
    // Equal text is left alone: this also runs from the picture's paint event, and setting the
    // text again would reset the cursor and scroll position and cause more painting.
    if (m_edit->toPlainText() != text) m_edit->setPlainText(text);
}

void CPartPreviewBar::SetFloating(bool floating) {
    m_floating = floating;
    Relayout();
}

void CPartPreviewBar::resizeEvent(QResizeEvent*) { Relayout(); }

void CPartPreviewBar::Relayout() {
    const PreviewBarLayout layout = LayoutPreviewBar(CRect(0, 0, width(), height()), m_floating);
    m_edit->setGeometry(ToQRect(layout.edit));
    m_picture->setGeometry(ToQRect(layout.picture));
}

/*
 * Builds a GridEnvironment from Qt's view of the desktop and installs it as the current one.
 * Number separators and the place of the minus sign come from a QLocale, colours from the
 * application palette and scroll-bar thickness from the style. The QApplication must exist first,
 * as palette and style belong to it.
 */
#include "grid/ui/QtGridEnvironment.h"

#include <QApplication>
#include <QLocale>
#include <QPalette>
#include <QStyle>

#include "platform/ui/QtText.h"

namespace {

COLORREF ToColorRef(const QColor& c) {
    return RGB(static_cast<uint8_t>(c.red()), static_cast<uint8_t>(c.green()),
               static_cast<uint8_t>(c.blue()));
}

}  // namespace

GridNumberFormat GridNumberFormatFromLocale(const QLocale& locale) {
    GridNumberFormat f;
    f.decimalSeparator = Text(locale.decimalPoint());
    const bool grouped = !(locale.numberOptions() & QLocale::OmitGroupSeparator);
    f.thousandSeparator = grouped ? Text(locale.groupSeparator()) : std::string();
    // A separator the 8-bit text cannot hold becomes a plain space.
    if (f.thousandSeparator == "?") f.thousandSeparator = " ";
    // There must be some decimal separator, so an empty one falls back to a point as well.
    if (f.decimalSeparator.empty() || f.decimalSeparator == "?") f.decimalSeparator = ".";
    // Groups are three digits wide; an empty separator turns grouping off.
    f.grouping = f.thousandSeparator.empty() ? 0 : 3;
    // Where the locale puts its minus sign: before or after the digits.
    const QString negative = locale.toString(-1);
    // Formatting -1 shows the order: "-1" gives 1 and "1-" gives 3.
    f.negativeOrder = negative.endsWith(locale.negativeSign()) ? 3 : 1;
    f.leadingZero = true;
    return f;
}

GridEnvironment GridEnvironmentFromSystem() {
    GridEnvironment env;
    env.numberFormat = GridNumberFormatFromLocale(QLocale::system());
    const QPalette palette = QApplication::palette();
    env.colors.window = ToColorRef(palette.color(QPalette::Base));
    env.colors.windowText = ToColorRef(palette.color(QPalette::Text));
    env.colors.highlight = ToColorRef(palette.color(QPalette::Highlight));
    env.colors.highlightText = ToColorRef(palette.color(QPalette::HighlightedText));
    env.colors.buttonFace = ToColorRef(palette.color(QPalette::Button));
    env.colors.buttonShadow = ToColorRef(palette.color(QPalette::Dark));
    env.colors.buttonHighlight = ToColorRef(palette.color(QPalette::Light));
    env.colors.appWorkspace = ToColorRef(palette.color(QPalette::Dark));
    // Without a style both sizes keep the values GridEnvironment starts with.
    if (const QStyle* style = QApplication::style()) {
        const int extent = style->pixelMetric(QStyle::PM_ScrollBarExtent);
        env.verticalScrollBarWidth = extent;
        env.horizontalScrollBarHeight = extent;
    }
    return env;
}

// Replaces the whole environment at once. Sections already painted keep their old colours until
// they are redrawn.
void InstallSystemGridEnvironment() { GridEnvironment::Current() = GridEnvironmentFromSystem(); }

#pragma once
// Multi-line texts kept with CR LF line ends (tables, vectors) as a Qt
// editor shows them, with plain line feeds, and back.
#include <QString>
#include <string>

#include "platform/ui/QtText.h"

inline QString ShownLines(const std::string& text) {
    QString shown = Latin1(text);
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return shown;
}

inline std::string StoredLines(const QString& text) {
    QString stored = text;
    stored.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
    return Text(stored);
}

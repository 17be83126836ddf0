#pragma once
// What poppler reads of a printed PDF file, for tests that print.
#include <QProcess>
#include <QString>
#include <QStringList>

#include "Patience.h"

// The text pdftotext finds on one page; empty when it cannot read it.
inline QString PdfPageText(const QString& path, int page) {
    QProcess text;
    const QString n = QString::number(page);
    text.start(QStringLiteral("pdftotext"),
               {QStringLiteral("-f"), n, QStringLiteral("-l"), n, path, QStringLiteral("-")});
    if (!text.waitForFinished(kPatienceMs)) return {};
    return QString::fromLatin1(text.readAllStandardOutput());
}

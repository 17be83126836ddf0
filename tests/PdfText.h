#pragma once
// What poppler reads of a printed PDF file, for tests that print.
#include <QProcess>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <vector>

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

// The size of each page in points, as pdfinfo reads it; empty when it
// cannot read the file.
inline std::vector<QSizeF> PdfPageSizes(const QString& path) {
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QStringLiteral("1"),
                                           QStringLiteral("-l"), QStringLiteral("9999"), path});
    if (!info.waitForFinished(kPatienceMs) || info.exitCode() != 0) return {};
    std::vector<QSizeF> sizes;
    // "Page    1 size: 841.89 x 595.276 pts (A4)"
    for (const QString& line : QString::fromLatin1(info.readAllStandardOutput()).split('\n')) {
        if (!line.startsWith(QStringLiteral("Page ")) || !line.contains(QStringLiteral(" size:")))
            continue;
        const QStringList words = line.section(':', 1).simplified().split(' ');
        if (words.size() >= 3) sizes.emplace_back(words[0].toDouble(), words[2].toDouble());
    }
    return sizes;
}

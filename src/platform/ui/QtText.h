#pragma once
// Core text is 8-bit, held as the files hold it: the windows show it as
// Latin-1 and hand what the user typed back the same way. Names are shown
// as people read them (ShownText.h): file names and the titles, paths and
// tree items made of them are UTF-8, and a name the user edits goes back
// as UTF-8. Paths given to the file system keep their bytes.
#include <QByteArray>
#include <QFile>
#include <QLineEdit>
#include <QString>
#include <string>
#include <string_view>

#include "platform/ShownText.h"

// Up to the first NUL, as the text reads as a C string.
inline QString Latin1(const std::string& text) { return QString::fromLatin1(text.c_str()); }

// Every byte, NULs too.
inline QString Latin1Bytes(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string Text(const QString& text) { return text.toLatin1().toStdString(); }
inline std::string Text(const QLineEdit* edit) { return Text(edit->text()); }

inline QString ToQtPath(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}
inline std::string FromQtPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

// A name, title or message as the user reads it.
inline QString NameText(std::string_view name) {
    const std::string shown = ShownUtf8(name);
    return QString::fromUtf8(shown.data(), static_cast<qsizetype>(shown.size()));
}
inline std::string NameBytes(const QString& name) { return name.toUtf8().toStdString(); }

#pragma once
// The program's 8-bit code page (Windows-1250), used by the database connection and the text files,
// and other 8-bit code pages by name (a printer's, e.g. "CP852").
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// Throws EError naming the first character the code page cannot hold; never writes a silent '?'.
QByteArray EncodeWin1250(const QString& text);
QString DecodeWin1250(const QByteArray& bytes);
// The characters of the text the code page cannot hold, each once, in order of appearance.
QString UnencodableCharacters(const QString& text);
// One Hungarian message naming every field (caption, text) with a character the code page cannot
// hold and those characters; empty when every field can be stored.
QString CodePageReport(const QList<QPair<QString, QString>>& fields);
QString DecodeWin1250(const char* data, qsizetype size);

// The text in a code page the system knows by that name, or the first character the code page
// cannot hold (the bytes are then incomplete). Throws EError for an unknown code page.
struct TCodePageText {
    QByteArray bytes;
    QString missing;
};
TCodePageText EncodeInCodePage(const QString& text, const QString& codePage);
QString DecodeCodePage(const QByteArray& bytes, const QString& codePage);

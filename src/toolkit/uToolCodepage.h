#pragma once
// The program's 8-bit code page (Windows-1250), used by the database connection and the text files.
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

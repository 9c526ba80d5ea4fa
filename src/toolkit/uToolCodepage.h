#pragma once
// The program's 8-bit code page (Windows-1250), used by the database connection and the text files.
#include <QByteArray>
#include <QString>

// Throws EError naming the first character the code page cannot hold; never writes a silent '?'.
QByteArray EncodeWin1250(const QString& text);
QString DecodeWin1250(const QByteArray& bytes);
QString DecodeWin1250(const char* data, qsizetype size);

#pragma once
// The formats a printout can be exported to, and what a document carries besides its pages: shared by
// the entry point and the writers of each format.
#include <QString>

enum class TExportFormat { Pdf, Html, Xlsx, Xml, Rtf, Text, DotMatrix, Png, Jpeg, Bmp, Tiff, Gif };

// What a document carries besides its pages.
struct TExportInfo {
    QString title;
    QString author;
    QString producer;
    QString creator;
    // The printer's code page for dot-matrix text.
    QString dotMatrixCodePage = QStringLiteral("CP852");
};

#pragma once
// The printed lines of a prepared page in reading order: its texts grouped by the height their first
// line of letters stands at, top to bottom, and each line's texts left to right. The exports that
// have no positions of their own (characters, spreadsheet rows, word-processor paragraphs) read
// pages this way.
#include "platform/uReport.h"

#include <vector>

struct TPrintedLine {
    double top = 0; // millimetres from the page's top
    std::vector<const TPlacedItem*> texts;
};

std::vector<TPrintedLine> PrintedLines(const TPreparedPage& page);
// The height of one line of letters in the font, in millimetres.
double FontLineHeight(const TReportFont& font);
// The text's lines as it stands in its box: its own line breaks, and a text whose box is taller
// than one line wrapped at `width` characters (a word longer than that broken inside).
QStringList TextLines(const TPlacedItem& text, int width);

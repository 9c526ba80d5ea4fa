#pragma once
// The XML export: the prepared pages as they are placed, for other programs. UTF-8, lengths in
// millimetres from the page's top left corner, numbers with a decimal point:
//
//   <report title="…" pageWidth="210" pageHeight="297" unit="mm">
//     <page number="1">
//       <text left="…" top="…" width="…" height="…" font="Arial" size="10" bold="false"
//             italic="false" align="left|center|right" valign="top|center|bottom">the text</text>
//       <line x1="…" y1="…" x2="…" y2="…" dotted="false"/>
//       <frame left="…" top="…" width="…" height="…"/>
//     </page>
//   </report>
//
// The items of a page stand in the order they were placed; a text keeps its line breaks.
#include "platform/uReport.h"

#include <QString>

// Throws EError naming the file.
void ExportXml(const TPreparedReport& report, const QString& path, const QString& title);

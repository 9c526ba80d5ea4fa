#pragma once
// Opening a web address typed into a record: only as an http or https link, never as a local file
// or a command.
#include <QString>
#include <QUrl>

#include <functional>

// The link for the text ("www.pelda.hu" becomes http://www.pelda.hu); invalid when the text is not
// a web address.
QUrl WebLinkUrl(const QString& text);
// Opens the link in the browser; throws EError with a Hungarian message when the text is no web address.
void OpenWebLink(const QString& text);
// Tests see the link instead of a browser; an empty opener restores the browser.
void SetWebLinkOpener(std::function<void(const QUrl&)> opener);

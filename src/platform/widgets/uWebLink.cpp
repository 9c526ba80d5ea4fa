/*
 * Turns typed text into an http or https link and opens it through a replaceable opener, which is
 * kept in a function-local static; when none is set, the desktop's default handler is used.
 */
#include "platform/widgets/uWebLink.h"

#include "toolkit/uToolErrors.h"

#include <QDesktopServices>

namespace {

std::function<void(const QUrl&)>& Opener() {
    static std::function<void(const QUrl&)> opener;
    return opener;
}

} // namespace

QUrl WebLinkUrl(const QString& text) {
    QString address = text.trimmed();
    if (address.isEmpty() || address.contains(QLatin1Char(' '))) return QUrl();
    if (!address.contains(QStringLiteral("://"))) address.prepend(QStringLiteral("http://"));
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A URL that is strictly invalid, has another scheme or has no host yields an empty QUrl.
    if (!url.isValid() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")) || url.host().isEmpty())
        return QUrl();
    return url;
}

void OpenWebLink(const QString& text) {
    const QUrl url = WebLinkUrl(text);
    if (!url.isValid())
        throw EError(QStringLiteral("„%1” nem webcím; csak http vagy https cím nyitható meg.").arg(text.trimmed()));
    if (Opener()) Opener()(url);
    else QDesktopServices::openUrl(url);
}

void SetWebLinkOpener(std::function<void(const QUrl&)> opener) { Opener() = std::move(opener); }

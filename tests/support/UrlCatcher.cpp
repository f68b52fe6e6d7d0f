/*
 * Routes http addresses opened through QDesktopServices into a list until Stop() removes the
 * handler.
 */
#include "UrlCatcher.h"

#include <QDesktopServices>

void TUrlCatcher::Start()
{
    Urls.clear();
    // Qt finds the handler by this name, so `open` has to stay a slot.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
}

void TUrlCatcher::Stop()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
}

void TUrlCatcher::open(const QUrl &url)
{
    Urls.append(url);
}

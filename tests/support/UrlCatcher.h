#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Stands in for the desktop: from Start() to Stop() takes every address handed over for "http",
// beginning with none.
class TUrlCatcher : public QObject
{
    Q_OBJECT

public:
    void Start();
    void Stop();

    QList<QUrl> Urls;

public slots:
    void open(const QUrl &url);  // as the desktop services call it
};

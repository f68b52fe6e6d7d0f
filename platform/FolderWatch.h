#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

// Tells when anything in one folder changes: an entry created, removed, renamed, written to or
// given other attributes. Qt's own watch of a folder leaves out writes to the files in it, so
// a file that grows after it appeared would keep the size it had then. Built on inotify.
class TFolderWatch : public QObject {
    Q_OBJECT
public:
    explicit TFolderWatch(QObject *parent = nullptr);
    ~TFolderWatch() override;

    void SetFolder(const QString &Path);  // "" watches nothing

signals:
    void Changed();

private:
    void ReadEvents();

    int m_fd = -1;
    int m_watch = -1;
    QSocketNotifier *m_notifier = nullptr;
};

#pragma once

#include <QFileIconProvider>

/// Icons and type texts for the folder views, taken from a file's name alone. Qt's own provider
/// sniffs each file's first bytes for its type, and a read that blocks (a device, a stalled
/// network mount) would freeze the window thread while it only lists a folder.
class TNameOnlyIconProvider : public QFileIconProvider
{
public:
    TNameOnlyIconProvider();

    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo &info) const override;
    QString type(const QFileInfo &info) const override;

    /// One provider serves every view of the program; the views never take ownership.
    static TNameOnlyIconProvider *instance();
};

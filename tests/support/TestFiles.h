#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include "WaveBytes.h"

// Files for the Qt tests: written whole, read back whole; the bytes come from WaveBytes.h.

inline QByteArray AsQByteArray(const wavebytes::Bytes &Bytes)
{
    return QByteArray(reinterpret_cast<const char *>(Bytes.data()), qsizetype(Bytes.size()));
}

inline bool WriteFile(const QString &Path, const QByteArray &Bytes)
{
    QFile F(Path);
    return F.open(QIODevice::WriteOnly) && F.write(Bytes) == Bytes.size();
}

inline bool WriteFile(const QString &Path, const wavebytes::Bytes &Bytes)
{
    return WriteFile(Path, AsQByteArray(Bytes));
}

inline QByteArray ReadFile(const QString &Path)
{
    QFile F(Path);
    return F.open(QIODevice::ReadOnly) ? F.readAll() : QByteArray();
}

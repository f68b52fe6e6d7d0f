#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include "WaveBytes.h"

// Files for the Qt tests: written whole, read back whole; the bytes come from WaveBytes.h.

inline QByteArray AsQByteArray(const wavebytes::Bytes &bytes)
{
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

inline bool WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

inline bool WriteFile(const QString &path, const wavebytes::Bytes &bytes)
{
    return WriteFile(path, AsQByteArray(bytes));
}

inline QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

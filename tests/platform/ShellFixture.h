#pragma once

#include <memory>

#include <sys/stat.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

// A temporary folder with what a file list has to tell apart:
//   Alpha/        folder, holds d.wav and the folder tief/
//   zeta/         folder
//   .versteckt/   hidden folder
//   zu-Alpha      symbolic link to Alpha/
//   b.wav  C.WAV  a.Wav  "Grüße – 音.wav"  .leise.wav (hidden)   matching "*.wav" in any case
//   notiz.txt  LIESMICH                                         matching no "*.wav"
//   rohr.wav      a named pipe: never listed, opening it would block
class TShellFixture {
public:
    TShellFixture()
    {
        for (const QString &folder : {u"Alpha"_qs, u"Alpha/tief"_qs, u"zeta"_qs, u".versteckt"_qs})
            QDir(Root()).mkpath(folder);
        for (const QString &file : AllFiles())
            Write(file, file.toUtf8());
        Write(u"Alpha/d.wav"_qs, "d");
        QFile::link(Path(u"Alpha"_qs), Path(u"zu-Alpha"_qs));
        ::mkfifo(QFile::encodeName(Path(u"rohr.wav"_qs)).constData(), 0600);
    }

    bool IsValid() const { return m_dir.isValid(); }
    QString Root() const { return m_dir.path(); }
    QString Path(const QString &name) const { return m_dir.filePath(name); }

    static QStringList Folders()
    {
        return {u"Alpha"_qs, u"zeta"_qs, u".versteckt"_qs, u"zu-Alpha"_qs};
    }
    static QStringList WavFiles()
    {
        return {u"b.wav"_qs, u"C.WAV"_qs, u"a.Wav"_qs, u"Grüße – 音.wav"_qs, u".leise.wav"_qs};
    }
    static QStringList OtherFiles() { return {u"notiz.txt"_qs, u"LIESMICH"_qs}; }
    static QStringList AllFiles() { return WavFiles() + OtherFiles(); }

    void Write(const QString &name, const QByteArray &bytes) const
    {
        QFile file(Path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

private:
    QTemporaryDir m_dir;
};

// A test class of one shell control: before each test function a fresh folder as above and a
// fresh control of the derived class's making; after it, neither is left.
class TShellControlTest : public QObject {
    Q_OBJECT

protected:
    virtual QWidget *MakeControl() = 0;  // m_files is there already

    TShellFixture *m_files = nullptr;

private slots:
    void init()
    {
        m_files = new TShellFixture;
        QVERIFY(m_files->IsValid());
        m_control.reset(MakeControl());
    }

    void cleanup()
    {
        m_control.reset();
        delete m_files;
        m_files = nullptr;
    }

private:
    std::unique_ptr<QWidget> m_control;
};

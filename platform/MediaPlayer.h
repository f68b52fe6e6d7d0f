#pragma once

#include <array>
#include <memory>
#include <stdexcept>

#include <QAudio>
#include <QAudioDecoder>
#include <QString>
#include <QWidget>

#include "AudioClip.h"

class QAudioSink;
class QToolButton;
class TFocusFrame;

/// Raised by the media player when a file cannot be opened or played; what() is the text
/// that the user is shown.
class EMCIDeviceError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

/// The texts that the user is shown for a failure of the system's decoder and of the sound
/// device, by kind: the program's own, never the system's; "Unbekannter Fehlercode" for a
/// kind that names no failure.
QString DecoderErrorText(QAudioDecoder::Error Error);
QString SinkErrorText(QAudio::Error Error);

/// The player's buttons, from left to right.
enum TMPBtnType { btPlay, btPause, btStop, btNext, btPrev, btStep, btBack, btRecord, btEject };
/// Closed, or the mode of the open file.
enum TMPModes { mpNotReady, mpStopped, mpPlaying, mpPaused };

/// A row of nine media buttons that plays one sound file at a time.
///
/// Open() decodes the whole file before it returns, so that what reaches the sound server is
/// the file's every sample, in order, from the first one. Play, pause and the moves happen on
/// the buttons only; the program itself sets FileName and calls Open(), Stop() and Close().
class TMediaPlayer : public QWidget
{
    Q_OBJECT

public:
    static constexpr int ButtonCount = 9;

    explicit TMediaPlayer(QWidget *parent = nullptr);
    ~TMediaPlayer() override;

    QString FileName() const { return m_fileName; }
    void setFileName(const QString &FileName) { m_fileName = FileName; }

    bool AutoEnable() const { return m_autoEnable; }
    void setAutoEnable(bool AutoEnable);
    bool AutoRewind() const { return m_autoRewind; }
    void setAutoRewind(bool AutoRewind);

    /// Opens FileName; returns once the file is held, ready to play from its start.
    /// Throws EMCIDeviceError, with the player closed, when the file cannot be decoded or
    /// no sound device takes it.
    void Open();
    /// Ends playback at once and goes back to the start; does nothing while closed.
    void Stop();
    /// Ends playback at once and releases the file; the buttons are disabled.
    void Close();

    TMPModes Mode() const { return m_mode; }
    /// Playing position and length of the open file, in milliseconds.
    qint64 Position() const;
    qint64 Length() const;

    QToolButton *Button(TMPBtnType Button) const { return m_buttons[Button]; }
    /// The button that the space bar presses while the player has the focus; Play after each
    /// open.
    TMPBtnType FocusedButton() const { return m_focused; }

signals:
    /// After every change of mode or position that the buttons show.
    void Notify();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Click(TMPBtnType Button);
    void Act(TMPBtnType Button);
    void Play();
    void Pause();
    void MoveTo(qint64 Frame);
    void StartSink();
    void HaltSink();
    void SinkStateChanged();
    void SinkFailed(QAudio::Error Error);
    qint64 HeardFrame() const;
    qint64 FrameCount() const;
    qint64 FramesFor(qint64 Milliseconds) const;
    void UpdateButtons();
    void MoveFocus(int Direction);
    void ShowFocus();
    void Changed();

    QString m_fileName;
    bool m_autoEnable = true;
    bool m_autoRewind = true;

    TMPModes m_mode = mpNotReady;
    TAudioClip m_clip;  // the samples, held here alone; the sink reads them in place
    qint64 m_frame = 0;  // where playback starts or resumes while not playing
    std::unique_ptr<TPcmSource> m_source;
    std::unique_ptr<QAudioSink> m_sink;

    std::array<QToolButton *, ButtonCount> m_buttons{};
    TMPBtnType m_focused = btPlay;
    TFocusFrame *m_focusFrame = nullptr;
};

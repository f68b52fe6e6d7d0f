/*
 * Plays one audio clip held in memory through the default audio output and shows the row of
 * buttons for it. Open loads and checks the file; a mouse click or the space bar then goes through
 * Click to Act, which starts, pauses or moves the sound. The state lies in m_mode and in m_frame,
 * the frame where the current sink started or where the sound rests. While a sink plays,
 * HeardFrame works out the live position, and HaltSink stores it in m_frame before the sink goes.
 * Changes of state end in Changed, which updates buttons and focus before listeners hear Notify.
 */
#include "MediaPlayer.h"

#include <algorithm>

#include <QAudioDevice>
#include <QAudioSink>
#include <QBuffer>
#include <QKeyEvent>
#include <QMediaDevices>
#include <QPainter>
#include <QStyleOptionFocusRect>
#include <QToolButton>

#include "Application.h"
#include "AudioClip.h"
#include "MediaGlyphs.h"

namespace {

const char *const NoDeviceText = "Kein Audiogerät gefunden";
const char *const FormatText = "Das Audiogerät kann das Format der Datei nicht wiedergeben";
const char *const UnknownErrorText = "Unbekannter Fehlercode";

const char *const DecoderResourceText =
    "Die Datei wurde nicht gefunden oder kann nicht gelesen werden";
const char *const DecoderFormatText = "Das Format der Datei wird nicht unterstützt";
const char *const DecoderAccessText = "Der Zugriff auf die Datei wurde verweigert";
const char *const DecoderMissingText =
    "Auf diesem System steht kein Decoder für Audiodateien zur Verfügung";

const char *const SinkOpenText = "Das Audiogerät kann nicht geöffnet werden";
const char *const SinkIoText = "Fehler bei der Übergabe an das Audiogerät";
const char *const SinkUnderrunText = "Das Audiogerät erhielt die Daten nicht rechtzeitig";
const char *const SinkFatalText = "Das Audiogerät ist nicht mehr verfügbar";

constexpr qint64 StepMs = 100;

// Indexed by the value of TMPBtnType, so the texts must stay in the order of that enumeration.
const char *const ButtonHints[TMediaPlayer::ButtonCount] = {
    "Wiedergabe", "Pause", "Stopp und zum Anfang", "Zum Ende", "Zum Anfang",
    "Eine Zehntelsekunde vor", "Eine Zehntelsekunde zurück", "Aufnahme", "Auswerfen",
};

// A sink that could not open its stream stops at once, with the reason.
QAudio::Error StartError(const QAudioSink &Sink)
{
    return Sink.state() == QAudio::StoppedState ? Sink.error() : QAudio::NoError;
}

// Opens a stream on the device and closes it again, playing nothing: a sound server that is
// gone shows here rather than as a silent play.
QAudio::Error ProbeStream(const QAudioDevice &Device, const QAudioFormat &Format)
{
    // The empty buffer lets the sink open its stream without any sound data. It is declared before
    // the sink and so outlives it.
    QBuffer nothing;
    nothing.open(QIODevice::ReadOnly);
    QAudioSink probe(Device, Format);
    probe.start(&nothing);
    const QAudio::Error error = StartError(probe);
    probe.stop();
    return error;
}

} // namespace

QString DecoderErrorText(QAudioDecoder::Error Error)
{
    const char *text = UnknownErrorText;
    switch (Error) {
    case QAudioDecoder::ResourceError: text = DecoderResourceText; break;
    case QAudioDecoder::FormatError: text = DecoderFormatText; break;
    case QAudioDecoder::AccessDeniedError: text = DecoderAccessText; break;
    case QAudioDecoder::NotSupportedError: text = DecoderMissingText; break;
    case QAudioDecoder::NoError: break;
    }
    return QString::fromUtf8(text);
}

QString SinkErrorText(QAudio::Error Error)
{
    const char *text = UnknownErrorText;
    switch (Error) {
    case QAudio::OpenError: text = SinkOpenText; break;
    case QAudio::IOError: text = SinkIoText; break;
    case QAudio::UnderrunError: text = SinkUnderrunText; break;
    case QAudio::FatalError: text = SinkFatalText; break;
    case QAudio::NoError: break;
    }
    return QString::fromUtf8(text);
}

// Draws the focus rectangle over the button that the space bar presses.
class TFocusFrame : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect().adjusted(3, 3, -3, -3);
        // Some styles draw the rectangle only after the keyboard moved the focus.
        option.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
    }
};

TMediaPlayer::TMediaPlayer(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    for (int i = 0; i < ButtonCount; ++i) {
        const auto type = static_cast<TMPBtnType>(i);
        auto *button = new QToolButton(this);
        button->setIcon(MediaButtonGlyph(type));
        button->setToolTip(QString::fromUtf8(ButtonHints[i]));
        // The buttons take no keyboard focus; the player keeps it, so the arrow keys and the space
        // bar arrive in keyPressEvent.
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, [this, type] { Click(type); });
        m_buttons[i] = button;
    }
    m_focusFrame = new TFocusFrame(this);
    m_focusFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_focusFrame->hide();
    UpdateButtons();
}

TMediaPlayer::~TMediaPlayer()
{
    // This drops the sink before its source and, unlike Close, sends no Notify from a player that
    // is being destroyed.
    HaltSink();
}

void TMediaPlayer::setAutoEnable(bool AutoEnable)
{
    m_autoEnable = AutoEnable;
    Changed();
}

void TMediaPlayer::setAutoRewind(bool AutoRewind)
{
    m_autoRewind = AutoRewind;
    Changed();
}

void TMediaPlayer::Open()
{
    // Closing first means that a throw from one of the checks below leaves the player empty and
    // not ready. The new clip stays local until the last check has passed.
    Close();
    TAudioClip clip = LoadAudioClip(m_fileName);
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        throw EMCIDeviceError(NoDeviceText);
    if (const QAudio::Error error = ProbeStream(device, clip.Format); error != QAudio::NoError)
        throw EMCIDeviceError(SinkErrorText(error).toStdString());
    if (!device.isFormatSupported(clip.Format))
        throw EMCIDeviceError(FormatText);
    m_clip = std::move(clip);
    m_frame = 0;
    m_mode = mpStopped;
    m_focused = btPlay;  // whatever button the last file left it on: the space bar plays
    Changed();
}

void TMediaPlayer::Stop()
{
    if (m_mode == mpNotReady)
        return;
    HaltSink();
    m_frame = 0;
    m_mode = mpStopped;
    Changed();
}

void TMediaPlayer::Close()
{
    HaltSink();
    m_clip = TAudioClip();
    m_frame = 0;
    m_mode = mpNotReady;
    Changed();
}

qint64 TMediaPlayer::Position() const
{
    // The empty clip of a closed player has no sample rate to divide by. With a file open, 22050
    // frames at 44100 per second give 22050 * 1000 / 44100 = 500 ms.
    if (m_mode == mpNotReady)
        return 0;
    return HeardFrame() * 1000 / m_clip.Format.sampleRate();
}

qint64 TMediaPlayer::Length() const
{
    if (m_mode == mpNotReady)
        return 0;
    return FrameCount() * 1000 / m_clip.Format.sampleRate();
}

void TMediaPlayer::Click(TMPBtnType Button)
{
    setFocus(Qt::MouseFocusReason);
    m_focused = Button;
    if (m_mode == mpNotReady)
        return;
    // A device that fails now is reported like a failed open, by the application's error
    // box; the exception must not unwind through Qt's event delivery.
    try {
        Act(Button);
    } catch (const std::exception &Error) {
        if (Application)
            Application->ShowException(Error);
    }
}

void TMediaPlayer::Act(TMPBtnType Button)
{
    switch (Button) {
    case btPlay: Play(); break;
    case btPause: Pause(); break;
    case btStop: Stop(); break;
    case btNext: MoveTo(FrameCount()); break;
    case btPrev: MoveTo(0); break;
    case btStep: MoveTo(HeardFrame() + FramesFor(StepMs)); break;
    case btBack: MoveTo(HeardFrame() - FramesFor(StepMs)); break;
    case btRecord:
    case btEject: break;  // our device neither records nor ejects
    }
}

void TMediaPlayer::Play()
{
    if (m_mode == mpPlaying)
        return;
    // Moving while paused drops the sink but keeps the mode, so a paused player may have none; a
    // new one then starts at m_frame.
    if (m_mode == mpPaused && m_sink) {
        m_sink->resume();
    } else {
        if (m_frame >= FrameCount()) {
            if (!m_autoRewind)
                return;
            m_frame = 0;
        }
        StartSink();
    }
    m_mode = mpPlaying;
    Changed();
}

// Pressed again while paused, it goes on playing.
void TMediaPlayer::Pause()
{
    if (m_mode == mpPaused) {
        Play();
    } else if (m_mode == mpPlaying) {
        m_sink->suspend();
        m_mode = mpPaused;
        Changed();
    }
}

void TMediaPlayer::MoveTo(qint64 Frame)
{
    const bool playing = m_mode == mpPlaying;
    HaltSink();
    // HaltSink writes m_frame itself, so the target is set afterwards. At 44100 frames per second
    // a step back from frame 2000 asks for 2000 - 4410 = -2410 and lands on 0.
    m_frame = std::clamp<qint64>(Frame, 0, FrameCount());
    // Sound that was playing goes on from the new place, except at the end, where nothing is left
    // and it stops. A paused or stopped player keeps its mode, and Play builds the sink later.
    if (playing && m_frame < FrameCount())
        StartSink();
    else if (playing)
        m_mode = mpStopped;
    Changed();
}

void TMediaPlayer::StartSink()
{
    HaltSink();
    // The source starts at a byte offset: frame 1000 of a 16-bit stereo clip, with 4 bytes per
    // frame, is byte 4000.
    m_source = std::make_unique<TPcmSource>(m_clip.Samples(),
                                            m_frame * m_clip.Format.bytesPerFrame());
    m_sink = std::make_unique<QAudioSink>(QMediaDevices::defaultAudioOutput(), m_clip.Format);
    connect(m_sink.get(), &QAudioSink::stateChanged, this, &TMediaPlayer::SinkStateChanged);
    m_sink->start(m_source.get());
    // A failed start leaves the player stopped and its buttons updated before the exception passes
    // through Play or MoveTo, which then skip the rest of their work.
    if (const QAudio::Error error = StartError(*m_sink); error != QAudio::NoError) {
        HaltSink();
        m_mode = mpStopped;
        Changed();
        throw EMCIDeviceError(SinkErrorText(error).toStdString());
    }
}

void TMediaPlayer::HaltSink()
{
    if (m_sink) {
        // Only while playing or paused does the sink know the position better than m_frame. After
        // the sound has ended, Play may have set m_frame back to 0 already, and that must stand.
        if (m_mode == mpPlaying || m_mode == mpPaused)
            m_frame = HeardFrame();
        // The signal is cut first, or stop() could call SinkStateChanged halfway through. The
        // source goes last, since the sink reads from it.
        m_sink->disconnect(this);
        m_sink->stop();
        m_sink.reset();
    }
    m_source.reset();
}

// The last samples stay with the device and play out; the sink goes only with the next
// start, stop or close, never inside its own signal.
void TMediaPlayer::SinkStateChanged()
{
    // Signals sent while Play is still starting the sink from a stop, or after the end was noted,
    // change nothing.
    if (m_mode != mpPlaying && m_mode != mpPaused)
        return;
    const QAudio::State state = m_sink->state();
    const QAudio::Error error = m_sink->error();
    if (state == QAudio::StoppedState && error != QAudio::NoError
        && error != QAudio::UnderrunError) {
        SinkFailed(error);
    } else if (m_mode == mpPlaying && m_source->atEnd()
               && (state == QAudio::IdleState || state == QAudio::StoppedState)) {
        // An idle sink counts as the end only when the source is used up; a short gap in the
        // middle must not stop the sound. m_frame is set because HeardFrame returns it once the
        // mode is stopped.
        m_frame = FrameCount();
        m_mode = mpStopped;
        Changed();
    }
}

// The device gave up under the sound (its server ended, say): stopped where the sound broke
// off, and the user is told why, as for a failed press of a button. The box waits until the
// sink has finished its signal.
void TMediaPlayer::SinkFailed(QAudio::Error Error)
{
    // Read before the mode changes: once stopped, HeardFrame returns just the stored m_frame.
    m_frame = HeardFrame();
    m_mode = mpStopped;
    Changed();
    const EMCIDeviceError failure(SinkErrorText(Error).toStdString());
    QMetaObject::invokeMethod(this, [failure] {
        if (Application)
            Application->ShowException(failure);
    }, Qt::QueuedConnection);
}

// What the device holds has not been heard yet. (The sink's own processed time stays 0 with
// the sound server here, so it cannot say.)
qint64 TMediaPlayer::HeardFrame() const
{
    if (!m_sink || (m_mode != mpPlaying && m_mode != mpPaused))
        return m_frame;
    const qint64 held = m_sink->bufferSize() - m_sink->bytesFree();
    // With 4 bytes per frame, 40000 bytes read and 8000 still held, 32000 have been heard, which
    // is frame 8000. The result does not fall below m_frame, the frame at which this sink started.
    const qint64 heardByte = m_source->ReadByte() - std::max<qint64>(held, 0);
    return std::max(heardByte / m_clip.Format.bytesPerFrame(), m_frame);
}

qint64 TMediaPlayer::FrameCount() const
{
    const int bytesPerFrame = m_clip.Format.bytesPerFrame();
    // The empty clip of a closed player gives 0 here; UpdateButtons asks for the count in that
    // state too. A partial frame at the end is not counted.
    return bytesPerFrame > 0 ? qint64(m_clip.Samples().size()) / bytesPerFrame : 0;
}

qint64 TMediaPlayer::FramesFor(qint64 Milliseconds) const
{
    // Multiplying first loses less to rounding: 100 ms at 11025 Hz is 1102500 / 1000 = 1102
    // frames, rounded down.
    return Milliseconds * m_clip.Format.sampleRate() / 1000;
}

void TMediaPlayer::UpdateButtons()
{
    const bool open = m_mode != mpNotReady;
    const bool running = m_mode == mpPlaying || m_mode == mpPaused;
    const qint64 frame = HeardFrame();
    const bool atEnd = frame >= FrameCount();
    std::array<bool, ButtonCount> enabled{};
    if (!m_autoEnable) {
        enabled.fill(true);
    } else if (open) {
        // Stopped at the end, the play button is offered only with m_autoRewind, since Play would
        // otherwise return without a sound.
        enabled[btPlay] = m_mode != mpPlaying && (!atEnd || m_autoRewind || running);
        enabled[btPause] = running;
        enabled[btStop] = running;
        enabled[btNext] = enabled[btStep] = running || !atEnd;
        enabled[btPrev] = enabled[btBack] = running || frame > 0;
    }
    enabled[btRecord] = enabled[btEject] = false;
    for (int i = 0; i < ButtonCount; ++i)
        m_buttons[i]->setEnabled(enabled[i]);
}

void TMediaPlayer::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        MoveFocus(-1);
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        MoveFocus(+1);
        break;
    case Qt::Key_Space:
        // click() raises the button's clicked signal, so the key takes the same way through Click
        // as the mouse.
        if (m_buttons[m_focused]->isEnabled())
            m_buttons[m_focused]->click();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TMediaPlayer::MoveFocus(int Direction)
{
    // Disabled buttons are passed over. If no enabled one lies in that direction, m_focused stays
    // where it is.
    for (int i = m_focused + Direction; i >= 0 && i < ButtonCount; i += Direction) {
        if (m_buttons[i]->isEnabled()) {
            m_focused = static_cast<TMPBtnType>(i);
            break;
        }
    }
    ShowFocus();
}

void TMediaPlayer::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    ShowFocus();
}

void TMediaPlayer::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    ShowFocus();
}

void TMediaPlayer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    for (int i = 0; i < ButtonCount; ++i) {
        const int left = width() * i / ButtonCount;
        // Each right edge is computed like the next left edge, so rounding leaves no gaps: nine
        // buttons in 100 pixels get 11 each and the last one 12.
        const int right = width() * (i + 1) / ButtonCount;
        m_buttons[i]->setGeometry(left, 0, right - left, height());
    }
    ShowFocus();
}

// A button that has just been disabled hands the focus to the nearest enabled one, to the
// right first.
void TMediaPlayer::ShowFocus()
{
    for (int distance = 0; distance < ButtonCount; ++distance) {
        const int right = m_focused + distance, left = m_focused - distance;
        if (right < ButtonCount && m_buttons[right]->isEnabled()) {
            m_focused = static_cast<TMPBtnType>(right);
            break;
        }
        if (left >= 0 && m_buttons[left]->isEnabled()) {
            m_focused = static_cast<TMPBtnType>(left);
            break;
        }
    }
    m_focusFrame->setGeometry(m_buttons[m_focused]->geometry());
    m_focusFrame->raise();
    // With all buttons disabled the loop finds none, m_focused stays as it was and the frame is
    // hidden.
    m_focusFrame->setVisible(hasFocus() && m_buttons[m_focused]->isEnabled());
}

void TMediaPlayer::Changed()
{
    // The buttons come first, since ShowFocus looks at which are enabled; Notify comes last, so
    // that its listeners find both up to date.
    UpdateButtons();
    ShowFocus();
    emit Notify();
}

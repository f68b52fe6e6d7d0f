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

const char *const ButtonHints[TMediaPlayer::ButtonCount] = {
    "Wiedergabe", "Pause", "Stopp und zum Anfang", "Zum Ende", "Zum Anfang",
    "Eine Zehntelsekunde vor", "Eine Zehntelsekunde zurück", "Aufnahme", "Auswerfen",
};

// A sink that could not open its stream stops at once, with the reason.
QAudio::Error startError(const QAudioSink &sink)
{
    return sink.state() == QAudio::StoppedState ? sink.error() : QAudio::NoError;
}

// Opens a stream on the device and closes it again, playing nothing: a sound server that is
// gone shows here rather than as a silent play.
QAudio::Error probeStream(const QAudioDevice &device, const QAudioFormat &format)
{
    QBuffer nothing;
    nothing.open(QIODevice::ReadOnly);
    QAudioSink probe(device, format);
    probe.start(&nothing);
    const QAudio::Error error = startError(probe);
    probe.stop();
    return error;
}

} // namespace

QString decoderErrorText(QAudioDecoder::Error error)
{
    const char *text = UnknownErrorText;
    switch (error) {
    case QAudioDecoder::ResourceError: text = DecoderResourceText; break;
    case QAudioDecoder::FormatError: text = DecoderFormatText; break;
    case QAudioDecoder::AccessDeniedError: text = DecoderAccessText; break;
    case QAudioDecoder::NotSupportedError: text = DecoderMissingText; break;
    case QAudioDecoder::NoError: break;
    }
    return QString::fromUtf8(text);
}

QString sinkErrorText(QAudio::Error error)
{
    const char *text = UnknownErrorText;
    switch (error) {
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
        button->setIcon(mediaButtonGlyph(type));
        button->setToolTip(QString::fromUtf8(ButtonHints[i]));
        button->setFocusPolicy(Qt::NoFocus);
        connect(button, &QToolButton::clicked, this, [this, type] { click(type); });
        m_buttons[i] = button;
    }
    m_focusFrame = new TFocusFrame(this);
    m_focusFrame->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_focusFrame->hide();
    updateButtons();
}

TMediaPlayer::~TMediaPlayer()
{
    haltSink();
}

void TMediaPlayer::setAutoEnable(bool autoEnable)
{
    m_autoEnable = autoEnable;
    changed();
}

void TMediaPlayer::setAutoRewind(bool autoRewind)
{
    m_autoRewind = autoRewind;
    changed();
}

void TMediaPlayer::Open()
{
    Close();
    TAudioClip clip = loadAudioClip(m_fileName);
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    if (device.isNull())
        throw EMCIDeviceError(NoDeviceText);
    if (const QAudio::Error error = probeStream(device, clip.format); error != QAudio::NoError)
        throw EMCIDeviceError(sinkErrorText(error).toStdString());
    if (!device.isFormatSupported(clip.format))
        throw EMCIDeviceError(FormatText);
    m_clip = std::move(clip);
    m_frame = 0;
    m_mode = mpStopped;
    m_focused = btPlay;  // whatever button the last file left it on: the space bar plays
    changed();
}

void TMediaPlayer::Stop()
{
    if (m_mode == mpNotReady)
        return;
    haltSink();
    m_frame = 0;
    m_mode = mpStopped;
    changed();
}

void TMediaPlayer::Close()
{
    haltSink();
    m_clip = TAudioClip();
    m_frame = 0;
    m_mode = mpNotReady;
    changed();
}

qint64 TMediaPlayer::Position() const
{
    if (m_mode == mpNotReady)
        return 0;
    return heardFrame() * 1000 / m_clip.format.sampleRate();
}

qint64 TMediaPlayer::Length() const
{
    if (m_mode == mpNotReady)
        return 0;
    return frameCount() * 1000 / m_clip.format.sampleRate();
}

void TMediaPlayer::click(TMPBtnType button)
{
    setFocus(Qt::MouseFocusReason);
    m_focused = button;
    if (m_mode == mpNotReady)
        return;
    // A device that fails now is reported like a failed open, by the application's error
    // box; the exception must not unwind through Qt's event delivery.
    try {
        act(button);
    } catch (const std::exception &error) {
        if (Application)
            Application->ShowException(error);
    }
}

void TMediaPlayer::act(TMPBtnType button)
{
    switch (button) {
    case btPlay: play(); break;
    case btPause: pause(); break;
    case btStop: Stop(); break;
    case btNext: moveTo(frameCount()); break;
    case btPrev: moveTo(0); break;
    case btStep: moveTo(heardFrame() + framesFor(StepMs)); break;
    case btBack: moveTo(heardFrame() - framesFor(StepMs)); break;
    case btRecord:
    case btEject: break;  // our device neither records nor ejects
    }
}

void TMediaPlayer::play()
{
    if (m_mode == mpPlaying)
        return;
    if (m_mode == mpPaused && m_sink) {
        m_sink->resume();
    } else {
        if (m_frame >= frameCount()) {
            if (!m_autoRewind)
                return;
            m_frame = 0;
        }
        startSink();
    }
    m_mode = mpPlaying;
    changed();
}

// Pressed again while paused, it goes on playing.
void TMediaPlayer::pause()
{
    if (m_mode == mpPaused) {
        play();
    } else if (m_mode == mpPlaying) {
        m_sink->suspend();
        m_mode = mpPaused;
        changed();
    }
}

void TMediaPlayer::moveTo(qint64 frame)
{
    const bool playing = m_mode == mpPlaying;
    haltSink();
    m_frame = std::clamp<qint64>(frame, 0, frameCount());
    if (playing && m_frame < frameCount())
        startSink();
    else if (playing)
        m_mode = mpStopped;
    changed();
}

void TMediaPlayer::startSink()
{
    haltSink();
    m_source = std::make_unique<TPcmSource>(m_clip.samples(),
                                            m_frame * m_clip.format.bytesPerFrame());
    m_sink = std::make_unique<QAudioSink>(QMediaDevices::defaultAudioOutput(), m_clip.format);
    connect(m_sink.get(), &QAudioSink::stateChanged, this, &TMediaPlayer::sinkStateChanged);
    m_sink->start(m_source.get());
    if (const QAudio::Error error = startError(*m_sink); error != QAudio::NoError) {
        haltSink();
        m_mode = mpStopped;
        changed();
        throw EMCIDeviceError(sinkErrorText(error).toStdString());
    }
}

void TMediaPlayer::haltSink()
{
    if (m_sink) {
        if (m_mode == mpPlaying || m_mode == mpPaused)
            m_frame = heardFrame();
        m_sink->disconnect(this);
        m_sink->stop();
        m_sink.reset();
    }
    m_source.reset();
}

// The last samples stay with the device and play out; the sink goes only with the next
// start, stop or close, never inside its own signal.
void TMediaPlayer::sinkStateChanged()
{
    if (m_mode != mpPlaying && m_mode != mpPaused)
        return;
    const QAudio::State state = m_sink->state();
    const QAudio::Error error = m_sink->error();
    if (state == QAudio::StoppedState && error != QAudio::NoError
        && error != QAudio::UnderrunError) {
        sinkFailed(error);
    } else if (m_mode == mpPlaying && m_source->atEnd()
               && (state == QAudio::IdleState || state == QAudio::StoppedState)) {
        m_frame = frameCount();
        m_mode = mpStopped;
        changed();
    }
}

// The device gave up under the sound (its server ended, say): stopped where the sound broke
// off, and the user is told why, as for a failed press of a button. The box waits until the
// sink has finished its signal.
void TMediaPlayer::sinkFailed(QAudio::Error error)
{
    m_frame = heardFrame();
    m_mode = mpStopped;
    changed();
    const EMCIDeviceError failure(sinkErrorText(error).toStdString());
    QMetaObject::invokeMethod(this, [failure] {
        if (Application)
            Application->ShowException(failure);
    }, Qt::QueuedConnection);
}

// What the device holds has not been heard yet. (The sink's own processed time stays 0 with
// the sound server here, so it cannot say.)
qint64 TMediaPlayer::heardFrame() const
{
    if (!m_sink || (m_mode != mpPlaying && m_mode != mpPaused))
        return m_frame;
    const qint64 held = m_sink->bufferSize() - m_sink->bytesFree();
    const qint64 heardByte = m_source->readByte() - std::max<qint64>(held, 0);
    return std::max(heardByte / m_clip.format.bytesPerFrame(), m_frame);
}

qint64 TMediaPlayer::frameCount() const
{
    const int bytesPerFrame = m_clip.format.bytesPerFrame();
    return bytesPerFrame > 0 ? qint64(m_clip.samples().size()) / bytesPerFrame : 0;
}

qint64 TMediaPlayer::framesFor(qint64 milliseconds) const
{
    return milliseconds * m_clip.format.sampleRate() / 1000;
}

void TMediaPlayer::updateButtons()
{
    const bool open = m_mode != mpNotReady;
    const bool running = m_mode == mpPlaying || m_mode == mpPaused;
    const qint64 frame = heardFrame();
    const bool atEnd = frame >= frameCount();
    std::array<bool, ButtonCount> enabled{};
    if (!m_autoEnable) {
        enabled.fill(true);
    } else if (open) {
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
        moveFocus(-1);
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        moveFocus(+1);
        break;
    case Qt::Key_Space:
        if (m_buttons[m_focused]->isEnabled())
            m_buttons[m_focused]->click();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void TMediaPlayer::moveFocus(int direction)
{
    for (int i = m_focused + direction; i >= 0 && i < ButtonCount; i += direction) {
        if (m_buttons[i]->isEnabled()) {
            m_focused = static_cast<TMPBtnType>(i);
            break;
        }
    }
    showFocus();
}

void TMediaPlayer::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    showFocus();
}

void TMediaPlayer::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    showFocus();
}

void TMediaPlayer::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    for (int i = 0; i < ButtonCount; ++i) {
        const int left = width() * i / ButtonCount;
        const int right = width() * (i + 1) / ButtonCount;
        m_buttons[i]->setGeometry(left, 0, right - left, height());
    }
    showFocus();
}

// A button that has just been disabled hands the focus to the nearest enabled one, to the
// right first.
void TMediaPlayer::showFocus()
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
    m_focusFrame->setVisible(hasFocus() && m_buttons[m_focused]->isEnabled());
}

void TMediaPlayer::changed()
{
    updateButtons();
    showFocus();
    emit Notify();
}

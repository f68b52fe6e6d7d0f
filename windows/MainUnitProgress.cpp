// The progress panel of the status bar and the progress message that sets it.
#include "MainUnit.h"

#include <algorithm>

#include <QColor>
#include <QPainter>

#include "StatusBar.h"
#include "WindowMessages.h"

namespace {

const QColor Navy(0, 0, 128);

// The bar covers L up to X2 = L + (R - L) * P div 100. Done in 64 bits so that no percentage
// wraps, and kept inside the panel: a percentage outside 0 to 100 shows an empty or a full bar.
QRect barRect(const TRect &panel, qint32 percent)
{
    const qint64 width = qint64(panel.Right) - panel.Left;
    const qint64 x2 = panel.Left + width * percent / 100;
    const qint64 right = std::clamp<qint64>(x2, panel.Left, std::max(panel.Left, panel.Right));
    if (right <= panel.Left || panel.Bottom <= panel.Top)
        return {};
    return QRect(QPoint(panel.Left, panel.Top), QPoint(int(right) - 1, panel.Bottom - 1));
}

}

void TMainForm::connectProgressPanel()
{
    connect(StatusBar1, &TStatusBar::drawPanel, this, &TMainForm::StatusBar1DrawPanel);
    setMessageHandler(this, WM_USER, [this](TMessage &message) { WMUser(message); });
}

void TMainForm::StatusBar1DrawPanel(TStatusBar *StatusBar, int Panel, const QRect &Rect,
                                    QPainter *canvas)
{
    Q_UNUSED(StatusBar);
    Q_UNUSED(Panel);
    const TRect drawn = TRect::fromQRect(Rect);
    canvas->fillRect(barRect(drawn, ProStatus), Navy);
    ProRect = drawn;
}

void TMainForm::SBarPaintMore()
{
    // Only the bar's own rectangle is painted again; what lies under it is the shorter bar or
    // the same one, so nothing needs wiping out.
    const QRect bar = barRect(ProRect, ProStatus);
    if (!bar.isEmpty())
        StatusBar1->repaint(bar);
}

void TMainForm::SetProStatus(qint32 value)
{
    if (value < ProStatus) {
        ProStatus = value;
        StatusBar1->repaint();
        return;
    }
    ProStatus = value;
    SBarPaintMore();
}

void TMainForm::WMUser(TMessage &message)
{
    // The percentage is the low 32 bits of WParam, read as a signed number.
    SetProStatus(static_cast<qint32>(message.WParam));
}

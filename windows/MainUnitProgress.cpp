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
QRect BarRect(const TRect &Panel, qint32 Percent)
{
    const qint64 Width = qint64(Panel.Right) - Panel.Left;
    const qint64 X2 = Panel.Left + Width * Percent / 100;
    const qint64 Right = std::clamp<qint64>(X2, Panel.Left, std::max(Panel.Left, Panel.Right));
    if (Right <= Panel.Left || Panel.Bottom <= Panel.Top)
        return {};
    return QRect(QPoint(Panel.Left, Panel.Top), QPoint(int(Right) - 1, Panel.Bottom - 1));
}

}

void TMainForm::ConnectProgressPanel()
{
    connect(StatusBar1, &TStatusBar::drawPanel, this, &TMainForm::StatusBar1DrawPanel);
    SetMessageHandler(this, WM_USER, [this](TMessage &Message) { WMUser(Message); });
}

void TMainForm::StatusBar1DrawPanel(TStatusBar *StatusBar, int Panel, const QRect &Rect,
                                    QPainter *Canvas)
{
    Q_UNUSED(StatusBar);
    Q_UNUSED(Panel);
    const TRect Drawn = TRect::fromQRect(Rect);
    Canvas->fillRect(BarRect(Drawn, ProStatus), Navy);
    ProRect = Drawn;
}

void TMainForm::SBarPaintMore()
{
    // Only the bar's own rectangle is painted again; what lies under it is the shorter bar or
    // the same one, so nothing needs wiping out.
    const QRect Bar = BarRect(ProRect, ProStatus);
    if (!Bar.isEmpty())
        StatusBar1->repaint(Bar);
}

void TMainForm::SetProStatus(qint32 Value)
{
    if (Value < ProStatus) {
        ProStatus = Value;
        StatusBar1->repaint();
        return;
    }
    ProStatus = Value;
    SBarPaintMore();
}

void TMainForm::WMUser(TMessage &Message)
{
    // The percentage is the low 32 bits of WParam, read as a signed number.
    SetProStatus(static_cast<qint32>(Message.WParam));
}

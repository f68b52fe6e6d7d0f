#pragma once

#include <QList>
#include <QRect>
#include <QStatusBar>
#include <QString>
#include <QStringList>

class QPainter;

/// A rectangle by its four edges, right and bottom exclusive: Right - Left is the width.
struct TRect
{
    qint32 Left = 0;
    qint32 Top = 0;
    qint32 Right = 0;
    qint32 Bottom = 0;

    static TRect fromQRect(const QRect &rect)
    {
        return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
    }
    friend bool operator==(const TRect &, const TRect &) = default;
};

enum TStatusPanelStyle { psText, psOwnerDraw };
enum TStatusPanelBevel { pbNone, pbLowered, pbRaised };

struct TStatusPanel
{
    int Width = 50;
    TStatusPanelStyle Style = psText;
    TStatusPanelBevel Bevel = pbLowered;
    QString Text;
};

/// A status bar of separate panels side by side. Every panel but the last ends at the sum of the
/// widths up to and including it; the last reaches to the right end (up to the size grip).
/// Owner-drawn panels are painted through drawPanel, during the bar's own paint.
///
/// In a window description the panels are the string list "Panels", one entry per panel:
/// "<width> <psText|psOwnerDraw> [pbNone|pbLowered|pbRaised] [text]".
class TStatusBar : public QStatusBar
{
    Q_OBJECT
    Q_PROPERTY(QStringList Panels READ panelDescriptions WRITE setPanels)

public:
    explicit TStatusBar(QWidget *parent = nullptr);

    const QList<TStatusPanel> &panels() const { return m_panels; }
    void setPanels(const QList<TStatusPanel> &panels);
    void setPanels(const QStringList &descriptions);
    QStringList panelDescriptions() const;

    /// The rectangle inside the panel's bevel, in the bar's coordinates, right and bottom
    /// exclusive in the sense of QRect::right() + 1: what an owner-drawn panel may paint.
    QRect panelRect(int index) const;

signals:
    /// Emitted from paintEvent for each owner-drawn panel that the paint touches; painter draws
    /// on the bar, clipped to the region being painted.
    void drawPanel(TStatusBar *statusBar, int panel, const QRect &rect, QPainter *painter);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRect panelFrame(int index) const;
    int panelsRightEnd() const;
    void paintPanel(QPainter &painter, int index);

    QList<TStatusPanel> m_panels;
};

#pragma once

#include <QLabel>

/// A caption with a one-pixel shadow in the highlight colour toward the upper left, the look
/// of the pages' captions.
class TRxLabel : public QLabel
{
    Q_OBJECT

public:
    explicit TRxLabel(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

#pragma once

#include <QDialog>

#include "ui_AboutBoxUnit.h"

class QKeyEvent;
class QShowEvent;
class QString;

// The notice with the year written in: the first "XXXX" (capitals only) gives way to the
// year's digits; a notice without one gets the digits in front.
QString InsertYear(const QString &notice, int year);

class TAboutBox : public QDialog, private Ui::TAboutBox
{
    Q_OBJECT

public:
    explicit TAboutBox(QWidget *owner = nullptr);

    // The close box and Alt+F4 end the showing with the modal result mrCancel.
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private slots:
    void FormCreate();
    void BitBtnXP1Click();
};

// The information dialog while it is shown.
extern TAboutBox *AboutBox;

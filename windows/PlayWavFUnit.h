#pragma once

#include <QDialog>

#include "ui_PlayWavFUnit.h"

/// The play dialog: the media player and an OK button. The main window sets the player's
/// file, opens it, shows the dialog modally, and stops and closes the player afterwards.
class TPlayWavForm : public QDialog, public Ui::TPlayWavForm
{
    Q_OBJECT

public:
    explicit TPlayWavForm(QWidget *parent = nullptr);

    void setVisible(bool visible) override;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
};

/// The one play dialog, created hidden at start-up.
extern TPlayWavForm *PlayWavForm;

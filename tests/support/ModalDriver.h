#pragma once

#include <functional>

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

// Answers the modal boxes and dialogs a test provokes, in the order planned, from a timer,
// and closes any further one unconditionally, so that a failed check never leaves a test
// hanging on a box. Each showing counts anew: the play dialog is one object shown again and
// again, and a box shown over a dialog leaves the dialog's showing as it was.
class TModalDriver : public QObject
{
    Q_OBJECT

public:
    struct TSeen {
        QString Kind;     // "box", "save" or the class name of another dialog
        QString Text;
        QString Caption;
        QMessageBox::Icon Icon = QMessageBox::NoIcon;
        QStringList Buttons;
        bool Planned = false;
    };
    using TAnswer = std::function<void(QWidget *modal)>;

    TModalDriver();
    ~TModalDriver() override;

    void Plan(const TAnswer &answer);
    void PlanOk();
    void PlanCancel();
    void PlanYes();
    void PlanNo();
    void PlanEscape();
    void PlanCloseButton();
    void PlanEnter();
    // One of the above by name, for data-driven rows: "ok", "cancel", "escape", "close",
    // "enter".
    void PlanAnswer(const QString &answer);
    void PlanSaveAs(const QString &name);  // typed into the name field, then confirmed
    void PlanCancelDialog();
    // A modal the test shows and ends itself: neither answered nor closed nor counted.
    void Leave(QWidget *modal);

    // Called while each planned modal shows, before it is answered.
    std::function<void()> OnShow;

    QList<TSeen> Seen;
    int Unplanned() const;
    QStringList Texts() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct TShowing {
        QPointer<QWidget> Modal;
        int Number;
    };

    void Poll();
    TSeen Describe(QWidget *modal) const;
    QWidget *Showing(int number) const;  // null once that showing has ended

    QTimer Timer;
    QList<TAnswer> Answers;
    QList<TShowing> Showings;  // the modals shown now, oldest first
    QList<QPointer<QWidget>> Left;
    int ShowingCount = 0;
};

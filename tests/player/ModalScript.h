#pragma once

#include <functional>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

// Answers each showing of a modal box or dialog in the order planned, from a timer, and closes
// it unconditionally a little later, so that a failed check never leaves a test hanging. The
// play dialog is one object shown again and again: every showing counts anew.
class TModalScript : public QObject
{
public:
    struct TSeen {
        QString Kind;  // "box", or the class name of a dialog
        QString Text;
        QString Caption;
        QMessageBox::Icon Icon = QMessageBox::NoIcon;
    };
    using TAnswer = std::function<void(QWidget *Modal)>;

    TModalScript()
    {
        connect(&m_timer, &QTimer::timeout, this, &TModalScript::Poll);
        m_timer.start(10);
    }

    void Plan(const TAnswer &Answer) { m_answers.append(Answer); }
    void PlanOk()
    {
        Plan([](QWidget *Modal) {
            if (auto *Box = qobject_cast<QMessageBox *>(Modal))
                Box->button(QMessageBox::Ok)->click();
        });
    }

    // Typed into the save dialog's name field, then confirmed.
    void PlanSaveAs(const QString &Name)
    {
        Plan([Name](QWidget *Modal) {
            auto *Dialog = qobject_cast<QFileDialog *>(Modal);
            auto *Edit = Dialog ? Dialog->findChild<QLineEdit *>("fileNameEdit") : nullptr;
            if (!Edit)
                return;
            Edit->setText(Name);
            QTest::keyClick(Edit, Qt::Key_Return);
        });
    }

    QList<TSeen> Seen;
    int Unanswered() const { return m_unanswered; }

private:
    void Poll()
    {
        if (m_current && !m_current->isVisible())
            m_current = nullptr;
        QWidget *Modal = QApplication::activeModalWidget();
        if (!Modal || !Modal->isVisible() || Modal == m_current)
            return;
        m_current = Modal;
        const int Showing = ++m_showings;
        Seen.append(Describe(Modal));
        const bool Planned = !m_answers.isEmpty();
        if (Planned) {
            QTimer::singleShot(0, this, [this, Showing, Answer = m_answers.takeFirst()] {
                if (m_current && Showing == m_showings)
                    Answer(m_current);
            });
        } else {
            ++m_unanswered;
        }
        QTimer::singleShot(Planned ? 3000 : 50, this, [this, Showing] {
            if (!m_current || !m_current->isVisible() || Showing != m_showings)
                return;
            if (auto *Dialog = qobject_cast<QDialog *>(m_current.data()))
                Dialog->reject();
            else
                m_current->close();
        });
    }

    static TSeen Describe(QWidget *Modal)
    {
        TSeen S;
        S.Caption = Modal->windowTitle();
        if (auto *Box = qobject_cast<QMessageBox *>(Modal)) {
            S.Kind = QStringLiteral("box");
            S.Text = Box->text();
            S.Icon = Box->icon();
        } else {
            S.Kind = QString::fromLatin1(Modal->metaObject()->className());
        }
        return S;
    }

    QTimer m_timer;
    QList<TAnswer> m_answers;
    QPointer<QWidget> m_current;
    int m_showings = 0;
    int m_unanswered = 0;
};

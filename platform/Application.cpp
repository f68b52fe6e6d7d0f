#include "Application.h"

#include <new>

#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QWidget>

TApplication *Application = nullptr;

namespace {

const QString DefaultCaption = QStringLiteral("Fehler");
const QString OutOfMemoryText = QStringLiteral("Zu wenig Arbeitsspeicher");

QMessageBox::Icon IconOf(int Flags)
{
    switch (Flags & 0xF0) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

} // namespace

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    Application = this;
}

TApplication::~TApplication()
{
    Application = nullptr;
}

int TApplication::MessageBox(const QString &Text, const QString &Caption, int Flags)
{
    QWidget *Owner = activeModalWidget() ? activeModalWidget() : activeWindow();
    QMessageBox Box(IconOf(Flags), Caption.isEmpty() ? DefaultCaption : Caption, Text,
                    QMessageBox::NoButton, Owner);
    Box.setWindowModality(Qt::ApplicationModal);
    QPushButton *Ok = Box.addButton(QMessageBox::Ok);
    Box.setDefaultButton(Ok);
    if ((Flags & 0x0F) == MB_OKCANCEL)
        Box.setEscapeButton(Box.addButton(QMessageBox::Cancel));
    else
        Box.setEscapeButton(Ok);
    Box.exec();
    return Box.clickedButton() == Ok ? IDOK : IDCANCEL;
}

void TApplication::ShowException(const std::exception &E)
{
    if (dynamic_cast<const std::bad_alloc *>(&E))
        ShowErrorText(OutOfMemoryText);
    else
        ShowErrorText(QString::fromUtf8(E.what()));
}

void TApplication::ShowErrorText(const QString &Text)
{
    QWidget *Owner = activeModalWidget() ? activeModalWidget() : activeWindow();
    QMessageBox Box(QMessageBox::Critical, Title, Text, QMessageBox::Ok, Owner);
    Box.setWindowModality(Qt::ApplicationModal);
    Box.exec();
}

// Exceptions must not cross the event loop: whatever a handler lets escape is reported here
// and the program goes on.
bool TApplication::notify(QObject *Receiver, QEvent *Event)
{
    try {
        return QApplication::notify(Receiver, Event);
    } catch (const std::exception &E) {
        ShowException(E);
    } catch (...) {
        ShowErrorText(QStringLiteral("Unbekannter Fehler"));
    }
    return false;
}

// The session manager's order to end arrives as a request to quit, which closes every window.
// Whether the program may end was asked when the session was about to end; asking again here
// could only keep the process alive against the session's order.
bool TApplication::event(QEvent *Event)
{
    if (Event->type() != QEvent::Quit)
        return QApplication::event(Event);
    const QScopedValueRollback<bool> Ending(IsTerminating, true);
    return QApplication::event(Event);
}

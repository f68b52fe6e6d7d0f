#include "Application.h"

#include <new>

#include <QEvent>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTranslator>
#include <QWidget>

#include "Fonts.h"
#include "WindowMessages.h"

TApplication *Application = nullptr;

namespace {

const QString DefaultCaption = QStringLiteral("Fehler");
const QString OutOfMemoryText = QStringLiteral("Zu wenig Arbeitsspeicher");
const QString UnknownErrorText = QStringLiteral("Unbekannter Fehler");
const QString DesktopEntry = QStringLiteral("knautscher");

QMessageBox::Icon iconOf(int flags)
{
    switch (flags & 0xF0) {
    case MB_ICONERROR:
        return QMessageBox::Critical;
    case MB_ICONINFORMATION:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

QWidget *ownerWindow()
{
    return QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                             : QApplication::activeWindow();
}

} // namespace

TApplication::TApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    Application = this;
    setDesktopFileName(DesktopEntry);
    loadQtTranslations();
    InstallFontSubstitutes();
}

TApplication::~TApplication()
{
    Application = nullptr;
}

// Qt's own texts (file dialog, buttons) in the desktop's language; the program's own are German.
void TApplication::loadQtTranslations()
{
    auto *translator = new QTranslator(this);
    if (translator->load(QLocale::system(), QStringLiteral("qt"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        installTranslator(translator);
    else
        delete translator;
}

void TApplication::setMainForm(QWidget *form)
{
    // The taskbar entry reads the application's title; the title bar, the window's caption.
    form->setWindowIconText(Title);
    setWindowIcon(form->windowIcon());
    ExportOnSessionBus(form);
}

int TApplication::MessageBox(const QString &text, const QString &caption, int flags)
{
    QMessageBox box(iconOf(flags), caption.isEmpty() ? DefaultCaption : caption, text,
                    QMessageBox::NoButton, ownerWindow());
    box.setWindowModality(Qt::ApplicationModal);
    QPushButton *ok = box.addButton(QMessageBox::Ok);
    box.setDefaultButton(ok);
    if ((flags & 0x0F) == MB_OKCANCEL)
        box.setEscapeButton(box.addButton(QMessageBox::Cancel));
    else
        box.setEscapeButton(ok);
    box.exec();
    return box.clickedButton() == ok ? IDOK : IDCANCEL;
}

void TApplication::ShowException(const std::exception &error)
{
    if (dynamic_cast<const std::bad_alloc *>(&error))
        showErrorText(OutOfMemoryText);
    else
        showErrorText(QString::fromUtf8(error.what()));
}

void TApplication::showErrorText(const QString &text)
{
    QMessageBox box(QMessageBox::Critical, Title, text, QMessageBox::Ok, ownerWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

// Exceptions must not cross the event loop: whatever a handler lets escape is reported here
// and the program goes on.
bool TApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        ShowException(error);
    } catch (...) {
        showErrorText(UnknownErrorText);
    }
    return false;
}

// The session manager's order to end arrives as a request to quit, which closes every window.
// Whether the program may end was asked when the session was about to end; asking again here
// could only keep the process alive against the session's order.
bool TApplication::event(QEvent *event)
{
    if (event->type() != QEvent::Quit)
        return QApplication::event(event);
    const QScopedValueRollback<bool> ending(m_terminating, true);
    return QApplication::event(event);
}

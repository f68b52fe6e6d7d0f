/*
 * Runs around each test function: a fresh window is made, shown as the derived class asked and
 * destroyed afterwards.
 */
#include "MainFormFixture.h"

#include <QApplication>
#include <QTest>

void TMainFormFixture::init()
{
    Form = std::make_unique<TMainFormProbe>();
    MainForm = Form.get();
    BeforeShow();
    // A failed check in BeforeShow() only returns from BeforeShow(), so the failure has to be
    // asked for here.
    if (QTest::currentTestFailed() || Show == TShow::No)
        return;
    Form->show();
    if (Show == TShow::Active) {
        QApplication::setActiveWindow(Form.get());
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
    } else {
        QVERIFY(QTest::qWaitForWindowExposed(Form.get()));
    }
    AfterShow();
}

void TMainFormFixture::cleanup()
{
    // Cleared first, so that the global does not point at a destroyed window.
    MainForm = nullptr;
    Form.reset();
    AfterClose();
}

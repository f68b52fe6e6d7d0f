#pragma once

#include <QTest>

#include "Application.h"

// Tests of the windows run on our application object, so that its message box and its
// error box are the ones under test.
#define KNAUTSCHER_WINDOWS_TEST_MAIN(TestClass)                                 \
    int main(int argc, char *argv[])                                          \
    {                                                                         \
        TApplication App(argc, argv);                                         \
        App.Title = QStringLiteral("Sprach-Knautscher 1.0");                  \
        App.setQuitOnLastWindowClosed(false);                                 \
        TestClass Test;                                                       \
        return QTest::qExec(&Test, argc, argv);                               \
    }

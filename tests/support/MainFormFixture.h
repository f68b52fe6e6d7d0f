#pragma once

#include <memory>

#include <QObject>

#include "MainFormProbe.h"

// A fresh main window for every test function, set as the program's MainForm while it lives.
// A test class derives from this and adds what its functions share in the three steps below;
// a failed check in one of them fails the function before it starts.
class TMainFormFixture : public QObject
{
    Q_OBJECT

protected:
    enum class TShow { No, Exposed, Active };

    explicit TMainFormFixture(TShow show = TShow::Exposed) : Show(show) {}

    virtual void BeforeShow() {}  // the window made, not yet shown
    virtual void AfterShow() {}
    virtual void AfterClose() {}  // the window gone

    std::unique_ptr<TMainFormProbe> Form;

private slots:
    void init();
    void cleanup();

private:
    const TShow Show;
};

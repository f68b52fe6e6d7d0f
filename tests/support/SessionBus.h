#pragma once

#include <QString>
#include <QtGlobal>

// Calls the progress method on the session bus as another program would, with the desktop's
// own tool, and returns its answer ("(int64 0,)" when the call got through).
QString CallOverBus(qint64 wParam, qint64 lParam);

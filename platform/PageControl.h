#pragma once

#include <QTabWidget>

// The page control: the tab under the pointer is highlighted (hot tracking), whatever the
// style draws of its own.
class TPageControl : public QTabWidget
{
    Q_OBJECT

public:
    explicit TPageControl(QWidget *parent = nullptr);
};

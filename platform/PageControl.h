#pragma once

#include <QTabWidget>

// The page control: the tab under the pointer is highlighted (hot tracking), whatever the
// style draws of its own. Its pages lie inside a border of 4 below tabs of a fixed height, so
// that a page control of a given size has pages of the size the window descriptions were
// laid out for, whatever the style's own margins.
class TPageControl : public QTabWidget
{
    Q_OBJECT

public:
    explicit TPageControl(QWidget *parent = nullptr);
};

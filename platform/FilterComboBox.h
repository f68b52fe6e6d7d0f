#pragma once

#include <QComboBox>
#include <QString>

/// Drop-down list of file types built from "text|mask|text|mask"; its entries cannot be typed over.
class TFilterComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TFilterComboBox(QWidget *parent = nullptr);

    void SetFilter(const QString &filter);  // selects the first entry
    QString Filter() const;
    QString Mask() const;                   // the mask of the selected entry; "" if none

signals:
    void Change();  // the user picked an entry

private:
    QString m_filter;
};

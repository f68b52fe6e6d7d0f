/*
 * Turns a filter string into list entries that show the text and carry the mask as item data,
 * where Mask finds it.
 */
#include "FilterComboBox.h"

#include <QStringList>

TFilterComboBox::TFilterComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(false);
    // activated comes only from the user's choice, so the setCurrentIndex in SetFilter does not
    // emit Change.
    connect(this, &QComboBox::activated, this, &TFilterComboBox::Change);
}

void TFilterComboBox::SetFilter(const QString &filter)
{
    m_filter = filter;
    clear();
    const QStringList parts = filter.split(u'|');
    // "A|*.wav|B" gives A with *.wav, then B with an empty mask.
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString text = parts[i];
        const QString mask = (i + 1 < parts.size()) ? parts[i + 1] : QString();
        if (text.isEmpty() && mask.isEmpty())
            continue;  // nothing given, or a "|" at the end
        addItem(text, mask);  // an empty mask lists every file
    }
    setCurrentIndex(count() > 0 ? 0 : -1);
}

QString TFilterComboBox::Filter() const
{
    return m_filter;
}

QString TFilterComboBox::Mask() const
{
    return currentData().toString();
}

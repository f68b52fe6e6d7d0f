/*
 * Checks how a TFilterComboBox turns a string of alternating texts and masks, parted by bars, into
 * entries, which entry is current once the string is set, and when Change is emitted. The
 * data-driven test gathers all texts and all masks through two helpers and compares them as whole
 * lists. The last test needs a shown and active window, because it works the box with key events.
 */
#include <QAbstractItemView>
#include <QSignalSpy>
#include <QTest>

#include "FilterComboBox.h"

namespace {
const QString PageFilter = QStringLiteral("WAV-Dateien|*.wav|Alle Dateien(*.*)|*.*");

QStringList Texts(const TFilterComboBox &box)
{
    QStringList texts;
    for (int i = 0; i < box.count(); ++i)
        texts << box.itemText(i);
    return texts;
}

// Mask() answers for the current entry, so each entry is made current in turn. The box is left on
// its last entry, which is why it cannot be const here.
QStringList Masks(TFilterComboBox &box)
{
    QStringList masks;
    for (int i = 0; i < box.count(); ++i) {
        box.setCurrentIndex(i);
        masks << box.Mask();
    }
    return masks;
}
}

class TFilterComboBoxTest : public QObject {
    Q_OBJECT

private slots:
    void entriesFromFilter_data();
    void entriesFromFilter();
    void firstEntrySelectedAndNotEditable();
    void changeOnlyWhenUserPicks();
};

void TFilterComboBoxTest::entriesFromFilter_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QStringList>("masks");

    QTest::newRow("the pages' filter") << PageFilter
                                       << QStringList{u"WAV-Dateien"_qs, u"Alle Dateien(*.*)"_qs}
                                       << QStringList{u"*.wav"_qs, u"*.*"_qs};
    QTest::newRow("one pair, unicode text") << u"Klänge – 音|*.wav;*.aif"_qs
                                            << QStringList{u"Klänge – 音"_qs}
                                            << QStringList{u"*.wav;*.aif"_qs};
    // Three parts make two entries: "Rest" has no partner, so its mask stays empty.
    QTest::newRow("text without a mask lists everything")
        << u"WAV|*.wav|Rest"_qs << QStringList{u"WAV"_qs, u"Rest"_qs}
        << QStringList{u"*.wav"_qs, QString()};
    // The empty part after the last bar must not become an entry of its own.
    QTest::newRow("separator at the end") << u"WAV|*.wav|"_qs << QStringList{u"WAV"_qs}
                                          << QStringList{u"*.wav"_qs};
    QTest::newRow("empty filter") << QString() << QStringList{} << QStringList{};
}

void TFilterComboBoxTest::entriesFromFilter()
{
    QFETCH(QString, filter);
    QFETCH(QStringList, texts);
    QFETCH(QStringList, masks);

    TFilterComboBox box;
    box.SetFilter(u"Alt|*.alt|Älter|*.old"_qs);  // replaced, not added to
    box.SetFilter(filter);
    QCOMPARE(box.Filter(), filter);
    QCOMPARE(Texts(box), texts);
    QCOMPARE(Masks(box), masks);
}

void TFilterComboBoxTest::firstEntrySelectedAndNotEditable()
{
    TFilterComboBox box;
    QCOMPARE(box.Mask(), QString());
    box.SetFilter(PageFilter);
    QVERIFY(!box.isEditable());
    QCOMPARE(box.currentIndex(), 0);
    QCOMPARE(box.Mask(), u"*.wav"_qs);
    // Moves away from the first entry, so that the check below proves that setting even the same
    // filter selects it again.
    box.setCurrentIndex(1);
    box.SetFilter(PageFilter);
    QCOMPARE(box.Mask(), u"*.wav"_qs);
}

void TFilterComboBoxTest::changeOnlyWhenUserPicks()
{
    TFilterComboBox box;
    QSignalSpy change(&box, &TFilterComboBox::Change);
    box.SetFilter(PageFilter);
    box.setCurrentIndex(1);
    box.setCurrentIndex(0);
    QCOMPARE(change.count(), 0);

    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    box.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&box));
    // Sent to the window, the key reaches the box through the focus, as typing does, and moves it
    // from entry 0 to 1.
    QTest::keyClick(box.windowHandle(), Qt::Key_Down);
    QCOMPARE(change.count(), 1);
    QCOMPARE(box.Mask(), u"*.*"_qs);

    // Picked from the open list, as with the mouse.
    box.showPopup();
    QTRY_VERIFY(box.view()->isVisible());
    box.view()->setCurrentIndex(box.model()->index(0, 0));
    // Setting the view's current index only marks the row; Return picks it. The open list is a
    // window of its own, so the key goes there.
    QTest::keyClick(box.view()->window()->windowHandle(), Qt::Key_Return);
    QCOMPARE(change.count(), 2);
    QCOMPARE(box.Mask(), u"*.wav"_qs);
}

QTEST_MAIN(TFilterComboBoxTest)
#include "tst_FilterComboBox.moc"

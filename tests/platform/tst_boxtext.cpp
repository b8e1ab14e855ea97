#include "BoxText.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

namespace {

const QString kWoman = QStringLiteral("\U0001F469"); // one character, two UTF-16 units

bool wholeCharacters(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return false;
    }
    return true;
}

// Types a text key by key, a pair of surrogates as one key.
void type(QWidget *w, const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, text.mid(i, n), Qt::NoModifier);
        i += n - 1;
    }
}

} // namespace

class TestBoxText : public QObject {
    Q_OBJECT
private slots:
    void limitCountsCharacters_data();
    void limitCountsCharacters();
    void textPutInStaysWhole();
};

void TestBoxText::limitCountsCharacters_data()
{
    QTest::addColumn<QString>("before"); // the box's text, the cursor at its end unless a "|" marks it
    QTest::addColumn<QString>("how");    // "paste" or "type"
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("after");
    const QString nine = QStringLiteral("123456789");
    QTest::newRow("nine and an emoji fit ten") << "" << "paste" << nine + kWoman << nine + kWoman;
    QTest::newRow("ten emoji fit ten") << "" << "paste" << kWoman.repeated(12) << kWoman.repeated(10);
    QTest::newRow("the emoji past the limit goes whole") << "" << "paste" << nine + "0" + kWoman << nine + "0";
    QTest::newRow("never half of one") << nine << "paste" << kWoman + kWoman << nine + kWoman;
    QTest::newRow("typed into a full box") << nine + kWoman << "type" << kWoman + "x" << nine + kWoman;
    QTest::newRow("pasted in the middle: its own end goes") << "1234|56789" << "paste" << kWoman + "ab" << "1234" + kWoman + "56789";
    QTest::newRow("typed in the middle") << "12345678|9" << "type" << kWoman + kWoman << "12345678" + kWoman + "9";
    QTest::newRow("a long paste") << "" << "paste" << QString(10000, QLatin1Char('a')) << QString(10, QLatin1Char('a'));
}

void TestBoxText::limitCountsCharacters()
{
    QFETCH(QString, before);
    QFETCH(QString, how);
    QFETCH(QString, input);
    QFETCH(QString, after);
    QLineEdit box;
    ui::setColumnLimit(&box, 10);
    box.show();
    box.setFocus();
    const int cursor = static_cast<int>(before.indexOf(QLatin1Char('|')));
    before.remove(QLatin1Char('|'));
    box.setText(before);
    box.setCursorPosition(cursor >= 0 ? cursor : static_cast<int>(before.size()));
    if (how == QLatin1String("paste")) {
        QApplication::clipboard()->setText(input);
        QTest::keyClick(&box, Qt::Key_V, Qt::ControlModifier);
    } else {
        type(&box, input);
    }
    QCOMPARE(box.text(), after);
    QVERIFY(wholeCharacters(box.text()));
    QVERIFY(ui::characterCount(box.text()) <= 10);
}

// A stored text longer than the column is shown whole, and the box takes no more of it.
void TestBoxText::textPutInStaysWhole()
{
    QLineEdit box;
    ui::setColumnLimit(&box, 5);
    box.show();
    box.setFocus();
    const QString stored = QStringLiteral("abcdefg") + kWoman;
    ui::putText(&box, stored);
    QCOMPARE(box.text(), stored);
    box.end(false);
    type(&box, QStringLiteral("h"));
    QCOMPARE(box.text(), stored);
    QTest::keyClick(&box, Qt::Key_Backspace);
    QTest::keyClick(&box, Qt::Key_Backspace); // the emoji goes with one key, whole
    QCOMPARE(box.text(), QStringLiteral("abcdef"));
    QVERIFY(ui::fitsColumnLimit(&box, QStringLiteral("abcdefg") + kWoman));
    // The next text put in fits the column: the limit is the column's again.
    ui::putText(&box, QStringLiteral("ab"));
    QVERIFY(!ui::fitsColumnLimit(&box, QStringLiteral("abcdef")));
    QVERIFY(ui::fitsColumnLimit(&box, QStringLiteral("abcd") + kWoman));
}

QTEST_MAIN(TestBoxText)
#include "tst_boxtext.moc"

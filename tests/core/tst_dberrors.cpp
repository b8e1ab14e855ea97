/*
 * Runs database error codes through core::dbErrorText and checks the wording a user would see.
 * Office builds a DbError that carries engine words, a statement and, when given, a column with
 * its limit, so a leak of these into the text can be recognised. One test takes each listed code
 * through languages 1 to 3 and then an unknown fourth; the other stays in language 1 and checks
 * how the window's caption enters the text. The language is state of the program, set anew by each
 * call of text().
 */
#include "DatabaseErrors.h"
#include "TestOffice.h"

#include <QTest>

using db::ErrorCode;
using test::TestOffice;

namespace {

struct Office : TestOffice {
    Office() : TestOffice(false) {}
    QString text(int language, ErrorCode code, const QString &caption = {}, const QString &column = {}, int limit = 0)
    {
        // Set before dbErrorText runs, which gets the language only through the program; one
        // Office can so be asked for several languages in turn.
        program().state().aktnyelv = language;
        db::DbError e(code, QStringLiteral("engine words"));
        e.setStatement(QStringLiteral("UPDATE \"ugyfelek\" SET \"uhely\" = ? WHERE ukod = ?"));
        e.setColumn(column, limit);
        return core::dbErrorText(program(), e, caption);
    }
};

} // namespace

class TestDbErrors : public QObject {
    Q_OBJECT
private slots:
    void everyCodeHasItsOwnText_data();
    void everyCodeHasItsOwnText();
    void fieldNamedByItsCaption_data();
    void fieldNamedByItsCaption();
};

void TestDbErrors::everyCodeHasItsOwnText_data()
{
    QTest::addColumn<int>("code");
    // General is left out because the test uses it as the text the others must differ from. The
    // number serves as row name too, so a failing row shows its code.
    for (ErrorCode c : {ErrorCode::InvalidAccount, ErrorCode::NoWorkgroup, ErrorCode::WorkgroupMismatch, ErrorCode::FileNotFound,
                        ErrorCode::NotADatabase, ErrorCode::Damaged, ErrorCode::Locked, ErrorCode::ReadOnly, ErrorCode::DiskFull,
                        ErrorCode::IoError, ErrorCode::DuplicateKey, ErrorCode::ValueTooLong, ErrorCode::NoSuchTable,
                        ErrorCode::NoSuchItem, ErrorCode::NoCurrentRecord, ErrorCode::ChangedElsewhere, ErrorCode::InvalidText,
                        ErrorCode::ConstraintFailed, ErrorCode::RelatedRecords, ErrorCode::ForeignTables})
        QTest::newRow(qPrintable(QString::number(int(c)))) << int(c);
}

// Each code says in each language what happened and what to do, neither in the engine's words
// nor with the statement, and with the number a helper can look up.
void TestDbErrors::everyCodeHasItsOwnText()
{
    QFETCH(int, code);
    Office o;
    QStringList texts;
    for (int language = 1; language <= 3; ++language) {
        const QString t = o.text(language, ErrorCode(code));
        QVERIFY2(!t.contains(QLatin1String("engine words")) && !t.contains(QLatin1String("UPDATE")) && !t.contains(QLatin1Char('{')),
                 qPrintable(t));
        // The number must be the very end of the text: nothing may follow it, not even a full
        // stop.
        QVERIFY2(t.endsWith(QStringLiteral(": %1").arg(code)), qPrintable(t));
        QVERIFY2(t != o.text(language, ErrorCode::General), qPrintable(t));
        texts << t;
    }
    // A set drops equal texts, so a size of 3 means that no two languages share a wording.
    QCOMPARE(QSet<QString>(texts.cbegin(), texts.cend()).size(), 3);
    QVERIFY2(texts[0].contains(QStringLiteral("Hibakód")) && texts[1].contains(QLatin1String("Fehlercode")) &&
                 texts[2].contains(QLatin1String("Error code")),
             qPrintable(texts.join('\n')));
    // A language the table does not have: English, as Qt's own texts then.
    QCOMPARE(o.text(4, ErrorCode(code)), texts[2]);
}

void TestDbErrors::fieldNamedByItsCaption_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("named");
    // The colon belongs to the label, not to the field's name, so "Telefon1:" must appear in the
    // text as „Telefon1”.
    QTest::newRow("too long, label with a colon") << int(ErrorCode::ValueTooLong) << "Telefon1:" << "„Telefon1”";
    QTest::newRow("too long, no caption") << int(ErrorCode::ValueTooLong) << "" << "";
    QTest::newRow("duplicate") << int(ErrorCode::DuplicateKey) << "Ügyszám" << "„Ügyszám”";
    QTest::newRow("duplicate, no caption") << int(ErrorCode::DuplicateKey) << "" << "";
    QTest::newRow("broken character") << int(ErrorCode::InvalidText) << "Utca" << "„Utca”";
    QTest::newRow("refused by a rule") << int(ErrorCode::ConstraintFailed) << "Név1" << "„Név1”";
}

// The window's caption names the field; without one the text names none, and never the column.
void TestDbErrors::fieldNamedByItsCaption()
{
    QFETCH(int, code);
    QFETCH(QString, caption);
    QFETCH(QString, named);
    Office o;
    const QString t = o.text(1, ErrorCode(code), caption, QStringLiteral("utel1"), 30);
    // An empty pair of quotes would mean that a missing caption was still put into the sentence.
    QVERIFY2(!t.contains(QLatin1String("utel1")) && !t.contains(QStringLiteral("„”")), qPrintable(t));
    if (!named.isEmpty())
        QVERIFY2(t.contains(named), qPrintable(t));
    // The limit of 30 is handed over for every row, but only a text about length has to state it.
    if (code == int(ErrorCode::ValueTooLong))
        QVERIFY2(t.contains(QLatin1String("30 karakter")), qPrintable(t));
}

QTEST_GUILESS_MAIN(TestDbErrors)
#include "tst_dberrors.moc"

/*
 * Checks the rules kept inside the database for columns that name a value of a list table: a value
 * in use cannot be deleted, a rename is carried into the rows that use it, and an index serves the
 * usage lookup. core::listReferences() drives the first three tests, since referenceRows() makes
 * one data row for each reference and passes its index, so a reference added there is tested
 * without a change here. The last two tests damage the schema through openDirect() and then call
 * open(), which has to put the rules right.
 */
#include "DatabaseOpen.h"
#include "ListRules.h"
#include "TestOffice.h"

#include <QTest>

using test::TestOffice;

namespace {

// Opening is a step of its own, unlike in a constructor, so that a test can change the database
// file first. db() dereferences program().database(), so call open() before it and before the
// helpers built on it.
struct Office : TestOffice {
    db::Database &db() { return *program().database(); }
    void open()
    {
        if (core::adatmegnyit(program()) != core::OpenResult::Opened)
            qFatal("the test office does not open");
    }
    int count(const QString &sql, const QVariantList &params = {})
    {
        // Takes the first row unchecked, so the query must give at least one, as a plain count(*)
        // does.
        return db().select(db::Query(sql, params)).rows.first().value(0).toInt();
    }
    void addListValue(const core::ListReference &r, const QString &value)
    {
        // SQL cannot bind table and column names, so these are put in as text; the value is bound.
        db().execute(db::Query(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(r.list, r.listColumn), {value}));
    }
    void addUser(const core::ListReference &r, const QString &value)
    {
        // Sets this one column alone, so the table has to accept a row with the others left out.
        db().execute(db::Query(QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(r.table, r.column), {value}));
    }
    // The values of the column, as stored.
    QStringList used(const core::ListReference &r)
    {
        QStringList out;
        // Ordering by rowid gives the rows in the order they were added, so a test can compare the
        // whole list at once. The markers are filled by number, not by position: %2 is the column,
        // although it comes first.
        for (const QVariantList &row :
             db().select(db::Query(QStringLiteral("SELECT %2 FROM %1 ORDER BY rowid").arg(r.table, r.column))).rows)
            out << row.value(0).toString();
        return out;
    }
    // Finds the three kinds of rule by name: the delete trigger, the rename trigger and the index.
    // An underscore in LIKE matches any one character, so it is escaped to stand for itself. The
    // names come sorted, as the test that compares them expects.
    QStringList ourRules()
    {
        QStringList out;
        for (const QVariantList &row :
             db().select(db::Query("SELECT name FROM sqlite_master WHERE name LIKE '%\\_used\\_by\\_%' ESCAPE '\\' "
                                   "OR name LIKE '%\\_renamed\\_in\\_%' ESCAPE '\\' OR name LIKE '%\\_listvalue' ESCAPE '\\' "
                                   "ORDER BY name"))
                 .rows)
            out << row.value(0).toString();
        return out;
    }
};

void referenceRows()
{
    QTest::addColumn<int>("reference");
    for (int i = 0; i < core::listReferences().size(); ++i) {
        const core::ListReference &r = core::listReferences()[i];
        // For table partner and column porszag the row is called partner.porszag, which names the
        // reference in a failure report.
        QTest::newRow(qPrintable(r.table + QLatin1Char('.') + r.column)) << i;
    }
}

// The first two spellings count as the same value, since they differ in letter case alone; the
// third lacks the accent and is a value of its own.
const QString kValue = QStringLiteral("Magyarország");
const QString kOtherCase = QStringLiteral("MAGYARORSZÁG");
const QString kOtherAccent = QStringLiteral("Magyarorszag");

} // namespace

class TestListRules : public QObject {
    Q_OBJECT
private slots:
    void valueInUseIsNotDeleted_data() { referenceRows(); }
    void valueInUseIsNotDeleted();
    void renameIsCarried_data() { referenceRows(); }
    void renameIsCarried();
    void usageTestIsServedByAnIndex_data() { referenceRows(); }
    void usageTestIsServedByAnIndex();
    void olderDatabaseGetsTheRulesAtItsOpen();
    void missingColumnIsLeftOut();
};

// A row that names the value in another letter case uses it; one without the accent does not.
void TestListRules::valueInUseIsNotDeleted()
{
    QFETCH(int, reference);
    const core::ListReference &r = core::listReferences()[reference];
    Office o;
    o.open();
    o.addListValue(r, kValue);
    // This list value has no user, although it differs from the used one by a single accent.
    o.addListValue(r, kOtherAccent);
    o.addUser(r, kOtherCase);
    o.addUser(r, QStringLiteral("not in the list")); // a value outside the list is taken as typed

    const QString del = QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(r.list, r.listColumn);
    try {
        o.db().execute(db::Query(del, {kValue}));
        // Reached only when the delete did not throw, which is the failure this test looks for.
        QFAIL("a value in use was deleted");
    } catch (const db::DbError &e) {
        QCOMPARE(e.code(), db::ErrorCode::RelatedRecords);
        // The error text has to name the table that holds the using row.
        QVERIFY2(e.text().contains(r.table), qPrintable(e.text()));
    }
    // The refused delete has removed nothing: both list values are still there.
    QCOMPARE(o.count(QStringLiteral("SELECT count(*) FROM %1").arg(r.list)), 2);

    QCOMPARE(o.db().execute(db::Query(del, {kOtherAccent})), 1);
    // With the using rows gone, the delete refused above goes through.
    o.db().execute(db::Query(QStringLiteral("DELETE FROM %1").arg(r.table)));
    QCOMPARE(o.db().execute(db::Query(del, {kValue})), 1);
}

void TestListRules::renameIsCarried()
{
    QFETCH(int, reference);
    const core::ListReference &r = core::listReferences()[reference];
    Office o;
    o.open();
    o.addListValue(r, kValue);
    o.addListValue(r, kOtherAccent);
    // Four rows: the value itself, the same in capitals, the one without the accent, and one with
    // no text. Only the first two use the value to be renamed.
    for (const QString &v : {kValue, kOtherCase, kOtherAccent, QString()})
        o.addUser(r, v);

    // The quotes, the semicolon and the ő show that the new name is carried over as text.
    const QString renamed = QStringLiteral("Hungary 'HU'; ő");
    QCOMPARE(o.db().execute(db::Query(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(r.list, r.listColumn),
                                      {renamed, kValue})),
             1);
    // The rows come in the order added: the two that use the value now hold the new name exactly,
    // and the other two are untouched.
    QCOMPARE(o.used(r), (QStringList{renamed, renamed, kOtherAccent, QString()}));

    // A change of letter case alone reaches the rows too.
    o.db().execute(db::Query(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?").arg(r.list, r.listColumn),
                             {renamed.toUpper(), renamed}));
    // Old and new name are equal when letter case is ignored, so a rule that compared them that
    // way before acting would leave the rows with the old spelling.
    QCOMPARE(o.used(r), (QStringList{renamed.toUpper(), renamed.toUpper(), kOtherAccent, QString()}));
}

// A delete looks up each column that may name the value: without its index that is a
// walk over half a million cases.
void TestListRules::usageTestIsServedByAnIndex()
{
    QFETCH(int, reference);
    const core::ListReference &r = core::listReferences()[reference];
    Office o;
    o.open();
    QStringList plan;
    // The fourth column of EXPLAIN QUERY PLAN holds the readable detail of a step. An index can
    // serve this equality only if it is built with the same collation, HU.
    for (const QVariantList &row : o.db()
                                       .select(db::Query(QStringLiteral("EXPLAIN QUERY PLAN SELECT 1 FROM %1 WHERE %2 = ? COLLATE HU")
                                                             .arg(r.table, r.column),
                                                         {kValue}))
                                       .rows)
        plan << row.value(3).toString();
    // The query needs nothing but the indexed column, so the index alone can answer it and SQLite
    // calls it covering.
    QVERIFY2(plan.join(QLatin1Char('\n')).contains(QLatin1String("USING COVERING INDEX")), qPrintable(plan.join('\n')));
}

// An office made before the rules, or with a rule that is not what it should be, has
// them whole after its open; an open that finds them in place changes nothing.
void TestListRules::olderDatabaseGetsTheRulesAtItsOpen()
{
    Office o;
    QStringList rules;
    {
        // The direct connection lives in this block only and is gone before the program opens the
        // same database.
        auto d = o.openDirect();
        for (const QVariantList &row :
             d->select(db::Query("SELECT type, name FROM sqlite_master WHERE type IN ('trigger', 'index') ORDER BY name")).rows)
            if (row.value(1).toString().contains(QLatin1String("_used_by_")) ||
                row.value(1).toString().contains(QLatin1String("_renamed_in_")) ||
                row.value(1).toString().endsWith(QLatin1String("_listvalue"))) {
                // The name is kept for the comparison after the open; the type is selected too
                // because DROP needs the word TRIGGER or INDEX.
                rules << row.value(1).toString();
                d->execute(db::Query(QStringLiteral("DROP %1 %2").arg(row.value(0).toString(), row.value(1).toString())));
            }
        // Each reference has three rules: two triggers and an index. The count also proves that
        // the name filter missed none before they were dropped.
        QCOMPARE(rules.size(), 3 * core::listReferences().size());
        // A rule of an earlier form: refuses every delete.
        d->execute(db::Query("CREATE TRIGGER orszagok_used_by_ugyek_ellorszag BEFORE DELETE ON orszagok "
                             "BEGIN SELECT RAISE(ABORT, 'includes related records'); END"));
        d->execute(db::Query("INSERT INTO orszagok (orszagnev) VALUES ('Ausztria'), ('Magyarország')"));
        // The customer names the country in small letters, which still counts as use of
        // 'Magyarország'.
        d->execute(db::Query("INSERT INTO ugyfelek (unev1, uorszag) VALUES ('Kiss', 'magyarország')"));
    }
    o.open();
    // Compares names only, and the earlier trigger has a right name. The next delete shows it was
    // replaced: nobody uses 'Ausztria', yet the earlier form would refuse it.
    QCOMPARE(o.ourRules(), rules);
    QCOMPARE(o.db().execute(db::Query("DELETE FROM orszagok WHERE orszagnev = 'Ausztria'")), 1);
    QVERIFY_THROWS_EXCEPTION(db::DbError, o.db().execute(db::Query("DELETE FROM orszagok WHERE orszagnev = 'Magyarország'")));

    // The SQL of the whole schema as one text, so that a rule dropped, added or rewritten by the
    // second open would show as a difference.
    const QString schema = o.db().select(db::Query("SELECT group_concat(sql, ';') FROM sqlite_master")).rows.first().value(0).toString();
    o.open();
    QCOMPARE(o.db().select(db::Query("SELECT group_concat(sql, ';') FROM sqlite_master")).rows.first().value(0).toString(), schema);
}

// A table without one of the columns: the other rules hold, and deletes do not fail on it.
void TestListRules::missingColumnIsLeftOut()
{
    Office o;
    {
        auto d = o.openDirect();
        // The rules go first because SQLite refuses to drop a column that an index or a trigger
        // still uses.
        d->execute(db::Query("DROP TRIGGER orszagok_used_by_partner_porszag"));
        d->execute(db::Query("DROP TRIGGER orszagok_renamed_in_partner_porszag"));
        d->execute(db::Query("DROP INDEX partner_porszag_listvalue"));
        d->execute(db::Query("ALTER TABLE partner DROP COLUMN porszag"));
        // Made by hand over the column before it went.
        d->execute(db::Query("CREATE TRIGGER orszagok_used_by_partner_porszag BEFORE DELETE ON orszagok WHEN EXISTS "
                             "(SELECT 1 FROM partner WHERE porszag = OLD.orszagnev) BEGIN SELECT RAISE(ABORT, 'x'); END"));
        d->execute(db::Query("INSERT INTO orszagok (orszagnev) VALUES ('Ausztria'), ('Magyarország')"));
        d->execute(db::Query("INSERT INTO ugyfelek (unev1, uorszag) VALUES ('Kiss', 'Magyarország')"));
    }
    o.open();
    // The rename and the delete run the triggers left on orszagok; a leftover that named
    // partner.porszag would make them throw.
    QCOMPARE(o.db().execute(db::Query("UPDATE orszagok SET orszagnev = 'Österreich' WHERE orszagnev = 'Ausztria'")), 1);
    QCOMPARE(o.db().execute(db::Query("DELETE FROM orszagok WHERE orszagnev = 'Österreich'")), 1);
    // The rule over ugyfelek still refuses, so leaving one reference out has not cost the others.
    QVERIFY_THROWS_EXCEPTION(db::DbError, o.db().execute(db::Query("DELETE FROM orszagok WHERE orszagnev = 'Magyarország'")));
    QVERIFY(!o.ourRules().contains(QStringLiteral("orszagok_used_by_partner_porszag")));
}

QTEST_MAIN(TestListRules)
#include "tst_listrules.moc"

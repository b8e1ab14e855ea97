/*
 * Checks that a write based on a row read earlier goes through while the stored row still matches,
 * and is refused once another connection has changed or removed it. Connection a plays the window
 * that saves or deletes, while b writes in between and reads the file back independently. The
 * table is emptied and refilled with one client before each test, and m_ukod holds that client's
 * key. The same rule is tried through the free functions, a recordset and a model, and the last
 * test covers replacing a connection underneath a model.
 */
#include "Database.h"
#include "QueryModel.h"
#include "RowSnapshot.h"

#include <QTemporaryDir>
#include <QTest>
#include <optional>

using db::ColumnDef;
using db::Database;
using db::DbError;
using db::ErrorCode;
using db::Query;
using db::RowSnapshot;

// Lets the enum be held in a QVariant. The comparisons below still cast codes to int, so a failed
// QCOMPARE prints the number.
Q_DECLARE_METATYPE(db::ErrorCode)

namespace {

// Runs f and turns a thrown DbError into a value; nullopt means f returned normally. Other
// exception types pass through and fail the test.
template <typename F> std::optional<DbError> failure(F &&f)
{
    try {
        f();
    } catch (const DbError &e) {
        return e;
    }
    return std::nullopt;
}

// The row as text, Null as "NULL"; empty when there is none.
QStringList row(Database &d, qint64 ukod)
{
    // The column order is relied on by the callers: index 0 is unev1, 1 is unev2, 2 is utel2 and 3
    // is ucegprivat.
    const auto r = d.select(Query("SELECT unev1, unev2, utel2, ucegprivat FROM ugyfelek WHERE ukod = ?", {ukod}));
    QStringList out;
    // With no matching row, value(0) yields an empty default row, so the loop does not run and the
    // result is empty.
    for (const QVariant &v : r.rows.value(0))
        out << (v.isNull() ? QStringLiteral("NULL") : v.toString());
    return out;
}

} // namespace

// Two workstations on one office: each is a connection of its own to the same file.
class TestRowSnapshot : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    // Members are initialised in declaration order, so m_dir must stay above this and m_path. It
    // also outlives both connections, which are destroyed before the directory is removed.
    db::Account m_account{m_dir.filePath(QStringLiteral("vemtar.mdw")), QStringLiteral("Dorvanek"),
                          QStringLiteral("pw")};
    QString m_path = m_dir.filePath(QStringLiteral("Kalvora.mdb"));
    std::unique_ptr<Database> a;
    std::unique_ptr<Database> b;
    // Key of the row inserted by the latest init(); it is read back each time because the column
    // is an AutoNumber.
    qint64 m_ukod = 0;

private slots:
    // Qt Test runs this once, before the first test. The file and its table must exist before b
    // opens the same path.
    void initTestCase()
    {
        a = Database::create(m_path, m_account);
        a->createTable(QStringLiteral("ugyfelek"),
                       {ColumnDef::autoNumber(QStringLiteral("ukod")), ColumnDef::text(QStringLiteral("unev1"), 50),
                        ColumnDef::text(QStringLiteral("unev2"), 50), ColumnDef::text(QStringLiteral("utel2"), 20),
                        ColumnDef::yesNo(QStringLiteral("ucegprivat"))});
        b = Database::open(m_path, m_account);
    }
    // Runs before every test function and every data row, so changes made by one case do not reach
    // the next.
    void init()
    {
        a->execute(Query("DELETE FROM ugyfelek"));
        // unev2 starts as Null and unev1 holds accented letters, so the cases also cover a Null in
        // the snapshot and letter case outside ASCII.
        a->execute(
            Query("INSERT INTO ugyfelek (unev1, unev2, utel2, ucegprivat) VALUES ('Kovács Éva', NULL, '1234', 0)"));
        m_ukod = a->lastInsertId();
    }

    // Workstation A shows the client; B writes in between; A saves or deletes.
    void writeOverWhatWasShown_data()
    {
        QTest::addColumn<QString>("between"); // what B does, with ? for the key
        QTest::addColumn<bool>("remove");     // A deletes instead of saving
        QTest::addColumn<int>("expected");    // 0: A's write goes through
        const int changed = int(ErrorCode::ChangedElsewhere);
        const int gone = int(ErrorCode::NoCurrentRecord);
        // Nine cases for each of the two operations give 18 rows.
        for (bool remove : {false, true}) {
            const char *op = remove ? "delete" : "save";
            QTest::addRow("%s, nobody in between", op) << QString() << remove << 0;
            // A saves only unev2, yet a change to utel2 must stop it: the whole row counts, not
            // just the columns being written.
            QTest::addRow("%s, another column changed", op)
                << "UPDATE ugyfelek SET utel2 = '999' WHERE ukod = ?" << remove << changed;
            QTest::addRow("%s, the same column changed", op)
                << "UPDATE ugyfelek SET unev2 = 'x' WHERE ukod = ?" << remove << changed;
            // A comparison that ignores case would take the two names as equal and let A overwrite
            // B's change.
            QTest::addRow("%s, only the letter case changed", op)
                << "UPDATE ugyfelek SET unev1 = 'KOVÁCS ÉVA' WHERE ukod = ?" << remove << changed;
            QTest::addRow("%s, a value emptied to Null", op)
                << "UPDATE ugyfelek SET utel2 = NULL WHERE ukod = ?" << remove << changed;
            QTest::addRow("%s, a Yes/No turned", op)
                << "UPDATE ugyfelek SET ucegprivat = 1 WHERE ukod = ?" << remove << changed;
            // What counts is the content, not whether somebody wrote: identical values leave the
            // snapshot valid.
            QTest::addRow("%s, rewritten with the same values", op)
                << "UPDATE ugyfelek SET unev1 = unev1, utel2 = utel2 WHERE ukod = ?" << remove << 0;
            QTest::addRow("%s, deleted", op) << "DELETE FROM ugyfelek WHERE ukod = ?" << remove << gone;
            // The row survives, but under another key. If it was 5 it is now 105, so looking for 5
            // finds nothing and the result is the same as for a deletion.
            QTest::addRow("%s, given another key", op)
                << "UPDATE ugyfelek SET ukod = ukod + 100 WHERE ukod = ?" << remove << gone;
        }
    }
    void writeOverWhatWasShown()
    {
        QFETCH(QString, between);
        QFETCH(bool, remove);
        QFETCH(int, expected);
        // Must be read before B writes, since it stands for what the user still sees.
        const RowSnapshot shown = RowSnapshot::read(*a, QStringLiteral("ugyfelek"), QStringLiteral("ukod"), m_ukod);
        QVERIFY(!shown.isEmpty());
        // The column was created as unev1, so this also checks that lookup by name ignores case.
        QCOMPARE(shown.value(QStringLiteral("UNEV1")).toString(), QStringLiteral("Kovács Éva"));
        if (!between.isEmpty())
            b->execute(Query(between, {m_ukod}));
        // Taken after B's write and before A's, so a refused write can be shown to have left the
        // table untouched.
        const auto before = b->select(Query("SELECT * FROM ugyfelek ORDER BY ukod")).rows;

        const auto err = failure([&] {
            if (remove)
                db::deleteRow(*a, shown);
            else
                db::updateRow(*a, shown, {{QStringLiteral("unev2"), QStringLiteral("második sor")}});
        });
        if (expected == 0) {
            QVERIFY2(!err, err ? qPrintable(err->text()) : "");
            // One comparison serves both operations: the row must be missing after a delete and
            // present after a save.
            QCOMPARE(row(*b, m_ukod).isEmpty(), remove);
            if (!remove)
                QCOMPARE(row(*b, m_ukod).value(1), QStringLiteral("második sor"));
            return;
        }
        QVERIFY(err);
        QCOMPARE(int(err->code()), expected);
        QVERIFY(!err->text().isEmpty());
        // The other workstation's change is what stays.
        QCOMPARE(b->select(Query("SELECT * FROM ugyfelek ORDER BY ukod")).rows, before);
    }

    // The snapshot a save returns is what the next save of the same window stands on.
    void saveAfterSave()
    {
        RowSnapshot shown = RowSnapshot::read(*a, QStringLiteral("ugyfelek"), QStringLiteral("ukod"), m_ukod);
        // Without taking over the returned snapshot, the next save would compare the old name with
        // "Kovács Éva dr." and be refused because of A's own change.
        shown = db::updateRow(*a, shown, {{QStringLiteral("unev1"), QStringLiteral("Kovács Éva dr.")}});
        QCOMPARE(shown.value(QStringLiteral("unev1")).toString(), QStringLiteral("Kovács Éva dr."));
        shown = db::updateRow(*a, shown, {{QStringLiteral("utel2"), QStringLiteral("555")}});
        QCOMPARE(row(*b, m_ukod), (QStringList{"Kovács Éva dr.", "NULL", "555", "0"}));
        // The table holds a single row, so this key matches nothing, and reading it gives an empty
        // snapshot.
        QVERIFY(RowSnapshot::read(*a, QStringLiteral("ugyfelek"), QStringLiteral("ukod"), m_ukod + 7).isEmpty());
        // An empty snapshot names no row, so the save must fail even with no values to write.
        QCOMPARE(int(failure([&] { db::updateRow(*a, RowSnapshot(), {}); })->code()), int(ErrorCode::NoCurrentRecord));
    }

    // A recordset edited over a snapshot keeps what was typed when the save is refused.
    void recordsetOverASnapshot()
    {
        const RowSnapshot shown = RowSnapshot::read(*a, QStringLiteral("ugyfelek"), QStringLiteral("ukod"), m_ukod);
        b->execute(Query("UPDATE ugyfelek SET utel2 = '999' WHERE ukod = ?", {m_ukod}));
        db::Recordset rs = a->openRecordset(Query("SELECT * FROM ugyfelek WHERE ukod = ?", {m_ukod}));
        rs.setUpdateTarget(QStringLiteral("ugyfelek"), QStringLiteral("ukod"));
        // The recordset itself was opened after B's write and has '999'. Passing the older
        // snapshot makes '1234' the basis of the comparison, which is why the update is refused.
        rs.edit(shown);
        rs.setValue(QStringLiteral("unev1"), QStringLiteral("Más Név"));
        QCOMPARE(int(failure([&] { rs.update(); })->code()), int(ErrorCode::ChangedElsewhere));
        QVERIFY(rs.editing());
        QCOMPARE(row(*b, m_ukod).value(0), QStringLiteral("Kovács Éva"));
        // Read again, the same input goes through.
        rs.edit(RowSnapshot::read(*a, QStringLiteral("ugyfelek"), QStringLiteral("ukod"), m_ukod));
        rs.setValue(QStringLiteral("unev1"), QStringLiteral("Más Név"));
        rs.update();
        // Both changes survive: the name from A and the phone number from B.
        QCOMPARE(row(*b, m_ukod), (QStringList{"Más Név", "NULL", "999", "0"}));
    }

    // A write whose row has gone is an error, never silent success.
    void writeToAGoneRow()
    {
        db::Recordset rs = a->openRecordset(Query("SELECT * FROM ugyfelek WHERE ukod = ?", {m_ukod}));
        rs.setUpdateTarget(QStringLiteral("ugyfelek"), QStringLiteral("ukod"));
        b->execute(Query("DELETE FROM ugyfelek WHERE ukod = ?", {m_ukod}));
        rs.edit();
        rs.setValue(QStringLiteral("unev1"), QStringLiteral("x"));
        QCOMPARE(int(failure([&] { rs.update(); })->code()), int(ErrorCode::NoCurrentRecord));
        // Ends the refused edit first, so that the delete is tried on its own.
        rs.cancelUpdate();
        QCOMPARE(int(failure([&] { rs.deleteCurrent(); })->code()), int(ErrorCode::NoCurrentRecord));

        // Puts a client back, with a new m_ukod, for the model half of the test.
        init();
        db::QueryModel model(a.get());
        model.setQuery(Query("SELECT ukod, unev1, utel2 FROM ugyfelek ORDER BY unev1"));
        model.setWriteTarget(QStringLiteral("ugyfelek"), QStringLiteral("ukod"));
        QList<ErrorCode> failed;
        connect(&model, &db::QueryModel::writeFailed, this, [&](const DbError &e) { failed << e.code(); });
        QVERIFY(model.setData(model.index(0, 1), QStringLiteral("Új név")));
        b->execute(Query("UPDATE ugyfelek SET utel2 = '1' WHERE ukod = ?", {m_ukod}));
        QVERIFY(!model.submitRow(0));
        // takeFirst() empties the list again, so the later check sees only the second refusal.
        QCOMPARE(int(failed.takeFirst()), int(ErrorCode::ChangedElsewhere));
        QVERIFY(model.hasPendingEdit(0));
        b->execute(Query("DELETE FROM ugyfelek"));
        QVERIFY(!model.submitRow(0));
        QCOMPARE(int(failed.takeFirst()), int(ErrorCode::NoCurrentRecord));
        QVERIFY(model.hasPendingEdit(0));
    }

    // A reopen keeps the object that models hold: it reaches the new connection, and rows
    // read from the old one are not written back into the new one.
    void adoptKeepsTheObject()
    {
        // A separate connection, so closing it leaves a and b usable.
        auto d = Database::open(m_path, m_account);
        Database *held = d.get();
        const quint64 before = held->generation();
        db::QueryModel model(held);
        model.setQuery(Query("SELECT ukod, unev1 FROM ugyfelek"));
        model.setWriteTarget(QStringLiteral("ugyfelek"), QStringLiteral("ukod"));
        QVERIFY(model.setData(model.index(0, 1), QStringLiteral("Régi kapcsolat")));

        held->close();
        QVERIFY(!held->isOpen());
        QCOMPARE(int(failure([&] { held->select(Query("SELECT 1")); })->code()), int(ErrorCode::General));
        // The temporary Database is destroyed at the end of this statement, so held must have
        // taken over its connection by then.
        held->adopt(std::move(*Database::open(m_path, m_account)));
        QVERIFY(held->isOpen());
        QVERIFY(held->generation() != before);
        QCOMPARE(held->select(Query("SELECT count(*) FROM ugyfelek")).rows.value(0).value(0).toInt(), 1);

        int failed = 0;
        connect(&model, &db::QueryModel::writeFailed, this, [&] { ++failed; });
        // The edit was typed over a row from the old connection, so it must be refused although
        // the stored row has not changed.
        QVERIFY(!model.submitRow(0));
        QCOMPARE(failed, 1);
        QCOMPARE(row(*b, m_ukod).value(0), QStringLiteral("Kovács Éva"));
        // After reading through the new connection, the model shows the stored name instead of the
        // refused input.
        model.refresh();
        QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("Kovács Éva"));
    }
};

QTEST_GUILESS_MAIN(TestRowSnapshot)
#include "tst_rowsnapshot.moc"

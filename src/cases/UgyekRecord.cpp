#include "Ugyek.h"

#include "Database.h"

namespace cases {

namespace {
const QString kTable = QStringLiteral("ugyek");
const QString kKey = QStringLiteral("ugyszam");
} // namespace

db::RowSnapshot Ugyek::readCase(db::Database &d, const QString &ugyszam) const
{
    // One keyed lookup; the client's name comes with it, a case without its client too.
    const db::Database::Rows r = d.select(db::Query(
        QStringLiteral("SELECT ugyek.*, ugyfelek.unev1 AS unev1 FROM ugyek LEFT JOIN ugyfelek ON ugyek.ugyfelkod = "
                       "ugyfelek.ukod WHERE ugyek.ugyszam = ?"),
        {ugyszam}));
    if (r.rows.isEmpty())
        return {};
    const int key = static_cast<int>(r.fields.indexOf(kKey));
    return db::RowSnapshot::fromValues(kTable, kKey, r.rows.first().value(key), r.fields, r.rows.first());
}

bool Ugyek::caseExists(db::Database &d, const QString &ugyszam) const
{
    return !d.select(db::Query(QStringLiteral("SELECT 1 FROM ugyek WHERE ugyszam = ?"), {ugyszam})).rows.isEmpty();
}

void Ugyek::storeNew(db::Database &d, const QMap<QString, QVariant> &values)
{
    QStringList columns, marks;
    QVariantList bound;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        columns << it.key();
        marks << QStringLiteral("?");
        bound << it.value();
    }
    d.execute(db::Query(QStringLiteral("INSERT INTO ugyek (%1) VALUES (%2)")
                            .arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                        bound));
    m_shown = db::RowSnapshot::read(d, kTable, kKey, values.value(kKey));
}

// Only over the case as the window showed it: another workstation's change is not lost.
void Ugyek::storeChange(db::Database &d, const QMap<QString, QVariant> &values)
{
    m_shown = db::updateRow(d, m_shown, values);
}

// The case and its sub-numbers go together, so that a later case of the same number
// does not take them over.
void Ugyek::deleteCase(db::Database &d)
{
    d.beginTransaction();
    try {
        db::deleteRow(d, m_shown);
        d.execute(db::Query(QStringLiteral("DELETE FROM alszamok WHERE fougyszam = ?"), {m_shown.key()}));
        d.commit();
    } catch (...) {
        d.rollback();
        throw;
    }
    m_shown = {};
}

} // namespace cases

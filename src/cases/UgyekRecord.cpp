#include "Ugyek.h"

#include "Database.h"

namespace cases {

QMap<QString, QVariant> Ugyek::readCase(db::Database &d, const QString &ugyszam) const
{
    // One keyed lookup; the client's name comes with it, a case without its client too.
    const db::Database::Rows r = d.select(db::Query(
        QStringLiteral("SELECT ugyek.*, ugyfelek.unev1 AS unev1 FROM ugyek LEFT JOIN ugyfelek ON ugyek.ugyfelkod = "
                       "ugyfelek.ukod WHERE ugyek.ugyszam = ?"),
        {ugyszam}));
    QMap<QString, QVariant> row;
    if (r.rows.isEmpty())
        return row;
    for (int i = 0; i < r.fields.size(); ++i)
        row.insert(r.fields[i].toLower(), r.rows.first().value(i));
    return row;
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
    d.execute(db::Query(QStringLiteral("INSERT INTO ugyek (%1) VALUES (%2)").arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                        bound));
    m_shown = readCase(d, values.value(QStringLiteral("ugyszam")).toString());
}

void Ugyek::storeChange(db::Database &d, const QMap<QString, QVariant> &values)
{
    const QString key = m_shown.value(QStringLiteral("ugyszam")).toString();
    if (m_shown.isEmpty())
        throw db::DbError(db::ErrorCode::NoCurrentRecord, QStringLiteral("No current record: the window shows no stored case."));
    QStringList sets;
    QVariantList bound;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        sets << it.key() + QStringLiteral(" = ?");
        bound << it.value();
    }
    bound << key;
    const int changed = d.execute(
        db::Query(QStringLiteral("UPDATE ugyek SET %1 WHERE ugyszam = ?").arg(sets.join(QLatin1Char(','))), bound));
    if (changed != 1)
        throw db::DbError(db::ErrorCode::NoCurrentRecord,
                          QStringLiteral("No current record: no case has the number \"%1\" any more.").arg(key));
    m_shown = readCase(d, values.value(QStringLiteral("ugyszam")).toString());
}

// The case and its sub-numbers go together, so that a later case of the same number
// does not take them over.
void Ugyek::deleteCase(db::Database &d)
{
    const QString key = m_shown.value(QStringLiteral("ugyszam")).toString();
    d.beginTransaction();
    try {
        const int deleted = d.execute(db::Query(QStringLiteral("DELETE FROM ugyek WHERE ugyszam = ?"), {key}));
        if (deleted != 1)
            throw db::DbError(db::ErrorCode::NoCurrentRecord,
                              QStringLiteral("No current record: no case has the number \"%1\" any more.").arg(key));
        d.execute(db::Query(QStringLiteral("DELETE FROM alszamok WHERE fougyszam = ?"), {key}));
        d.commit();
    } catch (...) {
        d.rollback();
        throw;
    }
    m_shown.clear();
}

} // namespace cases

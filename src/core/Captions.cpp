/*
 * Fills windows and messages with texts read from the database in the language whose code, 1 to 3,
 * the program state holds. felirattolt picks a row by captionRowKey and matches its columns to the
 * window's controls by name, while uzenet picks one message by its key. Both read through
 * keyedRow, and both treat a closed database, an unknown language or a read error as having no
 * text, so callers need no error handling. granted builds on uzenet to tell the user of a missing
 * right.
 */
#include "Captions.h"

#include "Application.h"
#include "Form.h"
#include "Program.h"

#include <QWidget>

namespace core {

QString captionRowKey(QWidget *window)
{
    // The object name is the key, except for two windows that serve several uses and hold the
    // current use in a control. That control must be filled before the window is captioned.
    const QString name = window->objectName();
    if (name == QLatin1String("Keres")) {
        bool ok = false;
        // Compared as a number, so " 2 " and "2.0" both give "keres2"; text that is no number
        // keeps the window's own name.
        const double mode = ui::controlText(ui::control(window, QStringLiteral("tipus"))).trimmed().toDouble(&ok);
        if (ok && mode == 2)
            return QStringLiteral("keres2");
    } else if (name == QLatin1String("Egyebadat")) {
        // Compared as exact text, unlike above: "1" gives "orszag", while "4" or " 1" falls
        // through to the window's own name.
        const QString hivo = ui::controlText(ui::control(window, QStringLiteral("hivo")));
        if (hivo == QLatin1String("1"))
            return QStringLiteral("orszag");
        if (hivo == QLatin1String("2"))
            return QStringLiteral("tipus");
        if (hivo == QLatin1String("3"))
            return QStringLiteral("ugyved");
    }
    return name;
}

namespace {

// One row of a small keyed table, found on its key index; a captioned window reads its
// row at every activation, so the statement is kept prepared.
db::Database::Rows keyedRow(db::Database &database, const QString &table, const QString &keyColumn,
                            const QString &key)
{
    // Names of tables and columns cannot be bound as parameters, so they are quoted into the
    // statement; the key is bound. SQLite uses an index for this comparison when the index has the
    // same collation. With duplicate keys one row is taken.
    return database.selectPrepared(db::Query(QStringLiteral("SELECT * FROM %1 WHERE %2 = ? COLLATE HU LIMIT 1")
                                         .arg(db::quoteIdentifier(table), db::quoteIdentifier(keyColumn)),
                                     {key}),
                                   true);
}

// Returns -1 when the column is missing; uzenet passes that on to value(), which answers with a
// null value instead of failing.
int columnOf(const QStringList &fields, const QString &name)
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

} // namespace

void felirattolt(Program &program, QWidget *window)
{
    db::Database *database = program.database();
    if (!window || !database)
        return;
    const int lang = program.state().aktnyelv;
    try {
        const db::Database::Rows row =
            keyedRow(*database, QStringLiteral("Felirat"), QStringLiteral("felirkod"), captionRowKey(window));
        if (row.rows.isEmpty())
            return;
        // There are columns for languages 1 to 3; another code leaves the window's texts
        // untouched.
        if (lang < 1 || lang > 3)
            return;
        const QVariantList &values = row.rows.first();
        // Columns begin with the language: in language 2, column "2sz5" holds the text for control
        // "sz5".
        const QString digit = QString::number(lang);
        const QHash<QString, QWidget *> named = ui::controls(window);
        QHash<QString, int> columns;
        // Lower-cased because the names built below are in lower case, whatever case the table
        // uses.
        for (int i = 0; i < row.fields.size(); ++i)
            columns.insert(row.fields[i].toLower(), i);
        auto assign = [&](const QString &kind, int n) {
            const int column = columns.value(digit + kind + QString::number(n), -1);
            QWidget *c = named.value(kind + QString::number(n));
            if (column < 0 || !c)
                return;
            // A NULL caption keeps the text the control already has, so a gap in a translation
            // does not blank it.
            const QVariant v = values.value(column);
            if (v.isNull())
                return;
            // Set again to the text it shows, a box would only lose its cursor and selection.
            if (const QString text = v.toString(); ui::controlText(c) != text)
                ui::setControlText(c, text);
        };
        // The ranges are fixed: a control named "sz40" or "g11" gets no caption.
        for (int n = 1; n <= 39; ++n)
            assign(QStringLiteral("sz"), n);
        for (int n = 1; n <= 10; ++n)
            assign(QStringLiteral("g"), n);
    } catch (const db::DbError &) {
        // A caption table that cannot be read leaves the window's texts as they are.
    }
}

void useQtTexts(Program &program)
{
    // Needs no database, so it also works before one is open. Unlike the lookups here, an unknown
    // code still gets a language.
    switch (program.state().aktnyelv) {
    case 1:
        ui::useQtTranslations(QStringLiteral("hu"));
        break;
    case 2:
        ui::useQtTranslations(QStringLiteral("de"));
        break;
    default:
        ui::useQtTranslations(QStringLiteral("en"));
        break;
    }
}

QString uzenet(Program &program, const QString &key)
{
    db::Database *database = program.database();
    const int lang = program.state().aktnyelv;
    if (!database || lang < 1 || lang > 3)
        return {};
    try {
        const db::Database::Rows row = keyedRow(*database, QStringLiteral("uzenetek"), QStringLiteral("uzenkod"), key);
        if (row.rows.isEmpty())
            return {};
        // A missing column and a NULL both end as an empty text.
        const QVariant v = row.rows.first().value(columnOf(row.fields, QStringLiteral("uzen") + QString::number(lang)));
        return v.isNull() ? QString() : v.toString();
    } catch (const db::DbError &) {
        // The caller cannot tell a failed read from an unknown key.
        return {};
    }
}

bool granted(Program &program, int right)
{
    // The box is shown before false is returned, so callers just stop and need not tell the user
    // again.
    if (program.hasRight(right))
        return true;
    program.boxes().show(ui::BoxStyle::Information, uzenet(program, QStringLiteral("nincsjog")));
    return false;
}

} // namespace core

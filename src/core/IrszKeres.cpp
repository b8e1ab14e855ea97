#include "IrszKeres.h"

#include "Captions.h"
#include "Program.h"

namespace core {

QString irszamkeres(Program &program, const QString &orszag, const QString &hely)
{
    if (orszag.isEmpty()) {
        program.boxes().show(ui::BoxStyle::Information, uzenet(program, QStringLiteral("nincsorsz")));
        return {};
    }
    db::Database *database = program.database();
    if (!database)
        return {};
    try {
        // Both columns compare as the database compares text; which row of several
        // places of one name comes first is the database's order.
        const db::Database::Rows found = database->select(
            db::Query(QStringLiteral("SELECT IRSZ FROM irsz WHERE Orszag = ? AND Hely = ? LIMIT 1"), {orszag, hely}));
        if (found.rows.isEmpty())
            return {};
        return found.rows.first().value(0).toString();
    } catch (const std::exception &) {
        return {};
    }
}

} // namespace core

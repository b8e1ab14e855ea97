#include "Captions.h"

#include "Application.h"
#include "Form.h"
#include "Program.h"

#include <QWidget>

namespace core {

QString captionRowKey(QWidget *window)
{
    const QString name = window->objectName();
    if (name == QLatin1String("Keres")) {
        bool ok = false;
        const double mode = ui::controlText(ui::control(window, QStringLiteral("tipus"))).trimmed().toDouble(&ok);
        if (ok && mode == 2)
            return QStringLiteral("keres2");
    } else if (name == QLatin1String("Egyebadat")) {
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

void felirattolt(Program &program, QWidget *window)
{
    db::Database *database = program.database();
    if (!window || !database)
        return;
    const int lang = program.state().aktnyelv;
    try {
        db::Recordset rs = database->openTable(QStringLiteral("Felirat"));
        rs.setIndex(QStringLiteral("primarykey"));
        if (!rs.seek({captionRowKey(window)}))
            return;
        if (lang < 1 || lang > 3)
            return;
        const QString digit = QString::number(lang);
        auto assign = [&](const QString &kind, int n) {
            const int column = rs.fieldIndex(digit + kind + QString::number(n));
            QWidget *c = ui::control(window, kind + QString::number(n));
            if (column < 0 || !c)
                return;
            const QVariant v = rs.value(column);
            if (v.isNull())
                return;
            ui::setControlText(c, v.toString());
        };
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
        db::Recordset rs = database->openTable(QStringLiteral("uzenetek"));
        rs.setIndex(QStringLiteral("uzenind"));
        if (!rs.seek({key}))
            return {};
        const QVariant v = rs.value(QStringLiteral("uzen") + QString::number(lang));
        return v.isNull() ? QString() : v.toString();
    } catch (const db::DbError &) {
        return {};
    }
}

bool granted(Program &program, int right)
{
    if (program.hasRight(right))
        return true;
    program.boxes().show(ui::BoxStyle::Information, uzenet(program, QStringLiteral("nincsjog")));
    return false;
}

} // namespace core

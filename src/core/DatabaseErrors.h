#pragma once

#include "DbError.h"

#include <QMap>
#include <QString>

class QWidget;

namespace core {

class Program;

// Where a database error met the user: the window (its name goes to the error log), the
// operation it was doing, and the label box that names each column the window shows
// ("uhely" -> "sz6").
struct ErrorPlace {
    ErrorPlace(QWidget *window, QString operation, QMap<QString, QString> labels = {})
        : window(window), operation(std::move(operation)), labels(std::move(labels))
    {
    }
    QWidget *window;
    QString operation;
    QMap<QString, QString> labels;
    bool namedByColumn = false; // the window shows the columns by their own names (a grid of a table)
    QString module;             // the error log's module where it is not the window's name
};

// What the user reads of a database error, in the current language: what happened and
// what to do, never the engine's words or a statement. The field is named by the caption
// given, and left unnamed without one.
QString dbErrorText(Program &program, const db::DbError &e, const QString &fieldCaption = {});

// The one way a window tells the user of a database error: the error and its statement go
// to hiba.txt, the user reads dbErrorText in a box. A damaged or unreachable database is
// told once until it is opened again; what fails after it is only logged.
void showDbError(Program &program, const db::DbError &e, const ErrorPlace &place);

} // namespace core

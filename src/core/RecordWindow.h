#pragma once

#include <QList>
#include <QPair>
#include <QString>

class QComboBox;
class QLineEdit;
class QWidget;

namespace core {

class Program;

// What the record windows of the frame share (clients, partners).

// Fills a country box anew from the country list, each country once; the box keeps the
// text it shows, with no entry chosen. A list that cannot be read is reported in a box.
void refillCountries(Program &program, QComboBox *box);

// Each box takes as many characters as its column of the table holds; columns are
// matched without regard to letter case.
void limitToColumns(Program &program, const QString &table, const QList<QPair<QString, QLineEdit *>> &boxes);

// Places a child window of the frame a little above the middle of the frame's work area
// (of the screen for a free window).
void placeAboveMiddle(QWidget *form);

} // namespace core

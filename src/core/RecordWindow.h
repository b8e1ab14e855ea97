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
// text it shows, with no entry chosen. A list that cannot be read is reported (showDbError).
void refillCountries(Program &program, QComboBox *box);

// Each box takes as many characters as its column of the table holds; columns are
// matched without regard to letter case.
void limitToColumns(Program &program, const QString &table, const QList<QPair<QString, QLineEdit *>> &boxes);

// Places a window by the screen's size, a little above the middle: top = screen height / 2
// - height / heightDivisor, left = screen width / 2 - width / 2. A child window of the frame
// is moved within the frame's area, its sub-window sized to the window; never above or
// left of it.
void placeAboveMiddle(QWidget *form, double heightDivisor = 1.8);

} // namespace core

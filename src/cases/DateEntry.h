#pragma once

#include <QDate>
#include <QString>
#include <optional>

class QLineEdit;

namespace cases {

// Case dates are stored as text "yyyy.mm.dd"; an empty date is one space.
QString dateText(const QDate &date);
// A stored date as the window shows it: a text that reads as a date (year, month and
// day in this order, with points, dashes or slashes, a time after it dropped) in the
// stored form, any other text as it stands.
QString shownDate(const QString &stored);
// The latest date the case window takes.
QDate latestDate();

// Whether a key release runs the typing mask: the old runtime's key codes up to 20
// (Backspace, Tab, Enter, Shift, Ctrl, Alt, Pause, Caps Lock) do not.
bool maskRunsOn(int qtKey);
// The typing mask: looks at the last character only. After four and after seven
// characters a point follows a digit; a point or a slash stays only in the fifth and
// eighth place; any other character that is not a digit is taken back at once. The blank
// of a stored empty date goes as soon as something is typed beside it.
void dateMask(QLineEdit *box);

// The date of a text read by its pieces: year from characters 1-4, month from 6-7, day
// from 9-10, with calendar roll-over (month 13 is January of the next year, day 0 the
// last day of the month before) and the two-digit-year window (00-29 is 20xx, 30-99 is
// 19xx). Nothing when a piece is not a whole number or the date leaves the years
// 100-9999.
std::optional<QDate> dateOfPieces(const QString &text);

// The check made when the user leaves a date box. The box is rewritten: a closing point
// goes; a date that can be built is written as "yyyy.mm.dd".
enum class DateCheck { Accepted, TooLate, NoDate };
DateCheck checkDateBox(QLineEdit *box);

} // namespace cases

#include "DateEntry.h"

#include "BoxText.h"

#include <QLineEdit>
#include <QRegularExpression>

namespace cases {

namespace {

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// A piece of the date text as a whole number: blanks around it, a sign, digits.
std::optional<int> wholeNumber(QStringView piece)
{
    piece = piece.trimmed();
    if (piece.isEmpty())
        return std::nullopt;
    qsizetype i = 0;
    if (piece[0] == QLatin1Char('+') || piece[0] == QLatin1Char('-'))
        ++i;
    if (i == piece.size())
        return std::nullopt;
    for (qsizetype j = i; j < piece.size(); ++j)
        if (!isDigit(piece[j]))
            return std::nullopt;
    return piece.toInt();
}

// Removes the last character, both halves of one outside the first plane.
QString withoutLast(const QString &t)
{
    const qsizetype n = t.size();
    if (n >= 2 && t[n - 1].isLowSurrogate() && t[n - 2].isHighSurrogate())
        return t.left(n - 2);
    return t.left(n - 1);
}

void replaceText(QLineEdit *box, const QString &text)
{
    ui::putText(box, text);
    box->setCursorPosition(static_cast<int>(text.size()));
}

} // namespace

QString dateText(const QDate &date)
{
    // "yyyy.mm.dd" of the old runtime: in Qt "MM" is the month.
    return date.toString(QStringLiteral("yyyy.MM.dd"));
}

QString shownDate(const QString &stored)
{
    const QString day = stored.trimmed().section(QLatin1Char(' '), 0, 0);
    const QStringList parts = day.split(QRegularExpression(QStringLiteral("[./-]")));
    if (parts.size() != 3 || parts[0].size() != 4)
        return stored;
    int ymd[3];
    for (int i = 0; i < 3; ++i) {
        const std::optional<int> n = wholeNumber(parts[i]);
        if (!n || parts[i].trimmed().size() != parts[i].size())
            return stored;
        ymd[i] = *n;
    }
    const QDate d(ymd[0], ymd[1], ymd[2]);
    return d.isValid() ? dateText(d) : stored;
}

QDate latestDate()
{
    return QDate(2099, 1, 1);
}

bool maskRunsOn(int qtKey)
{
    switch (qtKey) {
    case Qt::Key_Backspace:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Clear:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Pause:
    case Qt::Key_CapsLock:
    case 0:
        return false;
    default:
        return true;
    }
}

void dateMask(QLineEdit *box)
{
    QString t = box->text();
    // An empty date is stored as one blank: typed after it, the blank would shift every
    // place the mask counts, and eight digits would give another date.
    qsizetype blanks = 0;
    while (blanks < t.size() && t[blanks] == QLatin1Char(' '))
        ++blanks;
    if (blanks > 0 && blanks < t.size()) {
        t.remove(0, blanks);
        replaceText(box, t);
    }
    const qsizetype n = t.size();
    if (n == 0)
        return;
    const QChar c = t.back();
    if (n == 4 || n == 7) {
        replaceText(box, isDigit(c) ? t + QLatin1Char('.') : withoutLast(t));
        return;
    }
    if (isDigit(c))
        return;
    if ((c == QLatin1Char('.') || c == QLatin1Char('/')) && (n == 5 || n == 8))
        return;
    replaceText(box, withoutLast(t));
}

std::optional<QDate> dateOfPieces(const QString &text)
{
    const std::optional<int> year = wholeNumber(QStringView(text).mid(0, 4));
    const std::optional<int> month = wholeNumber(QStringView(text).mid(5, 2));
    const std::optional<int> day = wholeNumber(QStringView(text).mid(8, 2));
    if (!year || !month || !day)
        return std::nullopt;
    int y = *year;
    if (y >= 0 && y <= 29)
        y += 2000;
    else if (y >= 30 && y <= 99)
        y += 1900;
    // Built from the first day of the year, so that every piece rolls over.
    const QDate d = QDate(y, 1, 1).addMonths(*month - 1).addDays(*day - 1);
    if (!d.isValid() || d.year() < 100 || d.year() > 9999)
        return std::nullopt;
    return d;
}

DateCheck checkDateBox(QLineEdit *box)
{
    QString t = box->text();
    if (t.endsWith(QLatin1Char('.'))) {
        t.chop(1);
        replaceText(box, t);
    }
    const std::optional<QDate> d = dateOfPieces(t);
    if (!d)
        return DateCheck::NoDate;
    replaceText(box, dateText(*d));
    return *d > latestDate() ? DateCheck::TooLate : DateCheck::Accepted;
}

} // namespace cases

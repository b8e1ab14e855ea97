/*
 * Compares strings through one ICU collator for Hungarian, opened on first use and shared for the
 * life of the process, or by Qt's case-insensitive comparison when ICU cannot open it. Field
 * values go through the same comparison when both are text or one of them does not read as a
 * number.
 */
#include "TextCompare.h"

#include <unicode/ucol.h>

namespace db {

namespace {
UCollator *collator()
{
    static UCollator *c = [] {
        UErrorCode status = U_ZERO_ERROR;
        UCollator *u = ucol_open("hu", &status);
        if (U_FAILURE(status))
            return static_cast<UCollator *>(nullptr);
        ucol_setStrength(u, UCOL_SECONDARY);
        return u;
    }();
    return c;
}

bool isText(const QVariant &v)
{
    return v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray;
}
} // namespace

int compareText(const QString &a, const QString &b)
{
    UCollator *c = collator();
    if (!c)
        return a.compare(b, Qt::CaseInsensitive);
    const UCollationResult r = ucol_strcoll(c, reinterpret_cast<const UChar *>(a.utf16()), a.size(),
                                            reinterpret_cast<const UChar *>(b.utf16()), b.size());
    return r == UCOL_LESS ? -1 : (r == UCOL_GREATER ? 1 : 0);
}

bool valuesEqual(const QVariant &a, const QVariant &b)
{
    if (a.isNull() || b.isNull())
        return false;
    if (isText(a) && isText(b))
        return textEqual(a.toString(), b.toString());
    bool okA = false, okB = false;
    const double x = a.toDouble(&okA), y = b.toDouble(&okB);
    // The text "10" equals the number 10.0 here, while the texts "10" and "10.0" were compared
    // above and differ.
    if (okA && okB)
        return x == y;
    return textEqual(a.toString(), b.toString());
}

} // namespace db

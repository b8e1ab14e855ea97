#pragma once

// What every benchmark measures against: the median of a few runs, the first screen of a
// grid, and the same query stepped straight through SQLite on a connection of its own.
#include "Query.h"
#include "kalvora_sqlite.h"

#include <QAbstractItemModel>
#include <QElapsedTimer>
#include <QTableView>
#include <algorithm>
#include <functional>
#include <sqlite3.h>
#include <vector>

namespace bench {

constexpr int kScreenRows = 40; // rows a maximized grid shows
constexpr int kRuns = 7;

// The median of a few runs; the first run alone where asked.
inline double medianMs(const std::function<void()> &run, double *firstMs = nullptr)
{
    std::vector<double> ms;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    if (firstMs)
        *firstMs = ms.front();
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// The rows a user sees first: every column of the first screen.
inline void readFirstScreen(QTableView *grid)
{
    QAbstractItemModel *m = grid->model();
    const int rows = std::min(kScreenRows, m->rowCount());
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < m->columnCount(); ++c)
            if (!grid->isColumnHidden(c))
                (void)m->data(m->index(r, c));
}

// The same query, prepared and stepped to the end of the first screen on a connection of
// its own, with the same collation and val().
class Straight {
public:
    explicit Straight(const QString &path)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK ||
            kalvora_sqlite_register(m_db) != SQLITE_OK)
            qFatal("cannot open %s: %s", qPrintable(path), sqlite3_errmsg(m_db));
    }
    ~Straight() { sqlite3_close(m_db); }
    Straight(const Straight &) = delete;
    Straight &operator=(const Straight &) = delete;

    int firstScreen(const db::Query &q)
    {
        sqlite3_stmt *s = nullptr;
        const QByteArray sql = q.sql.toUtf8();
        if (sqlite3_prepare_v2(m_db, sql.constData(), static_cast<int>(sql.size()), &s, nullptr) != SQLITE_OK)
            qFatal("%s: %s", sql.constData(), sqlite3_errmsg(m_db));
        std::vector<QByteArray> texts;
        texts.reserve(q.params.size());
        for (int i = 0; i < q.params.size(); ++i) {
            const QVariant &v = q.params[i];
            if (v.typeId() == QMetaType::QString) {
                texts.push_back(v.toString().toUtf8());
                sqlite3_bind_text(s, i + 1, texts.back().constData(), static_cast<int>(texts.back().size()), SQLITE_STATIC);
            } else {
                sqlite3_bind_int64(s, i + 1, v.toLongLong());
            }
        }
        int rows = 0;
        while (rows < kScreenRows && sqlite3_step(s) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(s); ++c)
                (void)sqlite3_column_text(s, c);
            ++rows;
        }
        sqlite3_finalize(s);
        return rows;
    }

private:
    sqlite3 *m_db = nullptr;
};

} // namespace bench

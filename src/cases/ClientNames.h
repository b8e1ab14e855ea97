#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>

namespace db {
class Database;
}

namespace cases {

// The case window's client list: every client's name in name order, with the client's
// key as the entry's data. An office has hundreds of thousands of clients: the names sit
// end to end in one text, and the list is read again only when the database has changed
// since it was read.
class ClientNames : public QAbstractListModel {
    Q_OBJECT
public:
    explicit ClientNames(QObject *parent = nullptr);
    // The owner's list, made when it has none: it outlives the window that shows it, so
    // opening the window again does not read every client again.
    static ClientNames *shared(QObject *owner);

    // "select * from Ugyfelek order by unev1", unless nothing was written since the last
    // reading. A failure leaves the list empty and throws db::DbError.
    void fill(db::Database &d);
    void clearNames();

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    QString name(int row) const;
    qint64 key(int row) const;
    // The first entry from the top that begins with the prefix, letter case ignored; -1.
    int findPrefix(const QString &prefix) const;
    // What the list holds in memory, in bytes.
    qsizetype bytes() const;

private:
    struct Stamp {
        quint64 connection = 0;
        qint64 ownChanges = -1;
        qint64 othersChanges = -1;
        qint64 schema = -1;
        bool operator==(const Stamp &) const = default;
    };
    static Stamp stampOf(db::Database &d);
    QStringView nameView(int row) const;

    QString m_names;
    QList<qsizetype> m_starts; // one more than the rows: where each name begins
    QList<qint64> m_keys;
    Stamp m_read;
    qsizetype m_expected = 0; // the rows of the last reading, room for the next
};

} // namespace cases

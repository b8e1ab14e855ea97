#pragma once

#include "BoxText.h"
#include "CaseText.h"
#include "ClientOffice.h"
#include "Ugyek.h"

#include <QPlainTextEdit>
#include <QTabWidget>

namespace test {

// A started program with the case window opened the way the search hub opens it, and a
// few lists and clients to choose from.
struct CaseOffice : ClientOffice {
    CaseOffice()
    {
        for (const char *t : {"Munkaügyi", "Polgári", "Büntető"})
            db().execute(db::Query("INSERT INTO tipusok (tipus) VALUES (?)", {QString::fromUtf8(t)}));
        for (const char *u : {"Dr. Szabó Ákos", "Dr. Kovács Éva"})
            db().execute(db::Query("INSERT INTO ugyvedek (ugyvednev) VALUES (?)", {QString::fromUtf8(u)}));
        addCountries({"Magyarország", "Ausztria"});
        program().state().aktalapugyv = QStringLiteral("Dr. Kovács Éva");
    }

    void addCase(const QString &ugyszam, qint64 ugyfelkod, const QVariantMap &more = {})
    {
        QVariantMap columns = more;
        columns.insert(QStringLiteral("ugyszam"), ugyszam);
        columns.insert(QStringLiteral("ugyfelkod"), ugyfelkod);
        test::addRow(db(), QStringLiteral("ugyek"), columns);
    }
    void addSubNumber(const QString &fougyszam, const QString &alugyszam)
    {
        db().execute(db::Query("INSERT INTO alszamok (fougyszam, alugyszam, aldatum, almegjegyz) VALUES (?, ?, '', '')",
                               {fougyszam, alugyszam}));
    }
    // The stored case; empty when there is none.
    QVariantMap caseRow(const QString &ugyszam)
    {
        return test::storedRow(db(), QStringLiteral("ugyek"), QStringLiteral("ugyszam"), ugyszam);
    }
    int count(const char *sql) { return db().select(db::Query(sql)).rows.first().value(0).toInt(); }
    int caseCount() { return count("SELECT count(*) FROM ugyek"); }
    QStringList subNumbers(const QString &fougyszam)
    {
        QStringList out;
        for (const QVariantList &r :
             db().select(db::Query("SELECT alugyszam FROM alszamok WHERE fougyszam = ? ORDER BY rowid", {fougyszam}))
                 .rows)
            out << r.value(0).toString();
        return out;
    }

    cases::Ugyek *cw() { return frame.window<cases::Ugyek>(QStringLiteral("Ugyek"), false); }
    // The hub's way of opening a case: its number into "ksorsz", the fill, then the showing.
    cases::Ugyek *openCase(const QString &ugyszam)
    {
        auto *hub = frame.window<cases::Keres>(QStringLiteral("Keres"));
        ui::setControlText(ui::control(hub, QStringLiteral("ksorsz")), ugyszam);
        auto *w = frame.window<cases::Ugyek>(QStringLiteral("Ugyek"));
        w->ensureLoaded();
        w->ugyfeltolt();
        frame.showWindow(w);
        return w;
    }
    // The hub's "Új": show the window, then start a new case.
    cases::Ugyek *openNewCase()
    {
        auto *w = frame.window<cases::Ugyek>(QStringLiteral("Ugyek"));
        frame.showWindow(w);
        w->ujugy();
        return w;
    }

    template <class T = QLineEdit> T *c(const char *name) { return test::child<T>(cw(), name); }
    core::LockableComboBox *combo(const char *name) { return c<core::LockableComboBox>(name); }
    QTabWidget *tabs() { return c<QTabWidget>("SSTab1"); }
    QString text(const char *name) { return cases::boxText(c<QWidget>(name)); }
    void press(const char *name) { QTest::mouseClick(c<QAbstractButton>(name), Qt::LeftButton); }
    // Empties a box and types into it, as a user does after a click into it.
    void retype(const char *name, const QString &t)
    {
        QWidget *w = c<QWidget>(name);
        focus(w);
        if (auto *e = qobject_cast<QLineEdit *>(w))
            e->selectAll();
        else if (auto *cb = qobject_cast<QComboBox *>(w))
            cb->lineEdit()->selectAll();
        else if (auto *p = qobject_cast<QPlainTextEdit *>(w))
            p->selectAll();
        if (!t.isEmpty())
            keys(w, t);
        else
            QTest::keyClick(w, Qt::Key_Delete);
    }
    // Fills the four required boxes of a new case.
    void fillRequired(const QString &ugyszam, qint64 ukod, const QString &unev1)
    {
        retype("ugyszam", ugyszam);
        setBoxText(c<QWidget>("ugyfelnev"), unev1);
        ui::putText(c("ugyfelkod"), QString::number(ukod));
        setBoxText(c<QWidget>("ugytipus"), QStringLiteral("Polgári"));
    }
    static void setBoxText(QWidget *w, const QString &t) { cases::setBoxText(w, t); }
    // The enabled and visible state of g3 ... g6: "E" enabled, "d" disabled, "-" hidden.
    QString buttons()
    {
        QString out;
        for (const char *b : {"g3", "g4", "g5", "g6"}) {
            auto *p = c<QPushButton>(b);
            out += p->isHidden() ? QLatin1Char('-') : p->isEnabled() ? QLatin1Char('E') : QLatin1Char('d');
        }
        return out;
    }
    // The "+" buttons shown, by name.
    QStringList plusShown()
    {
        QStringList out;
        for (const char *b : {"g10", "g11", "g12", "g13", "g14"})
            if (!c<QPushButton>(b)->isHidden())
                out << QString::fromLatin1(b);
        return out;
    }
    bool locked(const QString &name)
    {
        QWidget *w = cw()->findChild<QWidget *>(name);
        if (auto *cb = qobject_cast<core::LockableComboBox *>(w))
            return cb->isLocked();
        if (auto *p = qobject_cast<QPlainTextEdit *>(w))
            return p->isReadOnly();
        return qobject_cast<QLineEdit *>(w)->isReadOnly();
    }
    QString log() { return QString::fromUtf8(test::readFile(programFolder() + QStringLiteral("/hiba.txt"))); }
    static void settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
};

// The 26 boxes the window locks and unlocks together.
inline const QStringList kLockSet{
    "ugyszam",      "ugyfelnev",   "ugytipus",    "ugyved",      "kezdet",      "zaras",       "megjegyzes",
    "ellnev",       "elltelefon",  "ellorszag",   "ellhely",     "ellutca",     "ellirsz",     "ellugyvnev",
    "ellugyvorsz",  "ellugyvirsz", "ellugyvhely", "ellugyvutca", "ellugyvtel1", "ellugyvtel2", "ellugyvfax",
    "ellugyvemail", "feljegyzes",  "alszam",      "aldatum",     "almegjegyz"};

} // namespace test

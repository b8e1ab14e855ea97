/*
 * Sets up an office for print tests: rows go in over a second database connection, while the
 * program itself is driven by clicks. Once start() has registered the windows and brought up the
 * main menu, open() clicks through to the hub, print() presses its button and document() hands
 * back the result.
 */
#pragma once

#include "CasesWindows.h"
#include "Frame.h"
#include "Keres.h"
#include "TestOffice.h"

#include <QPushButton>
#include <QTest>

namespace test {

// An office whose main menu opens the hub; a client list or a case list of n rows with
// names that sort in the order they were added.
struct PrintOffice : TestOffice {
    core::Frame frame{program()};
    std::unique_ptr<db::Database> direct = openDirect();

    explicit PrintOffice(int language = 1)
    {
        direct->execute(db::Query("UPDATE parameterek SET kelllogon = 0, alapnyelv = ?", {language}));
    }
    // A frame that is not active ends the whole run, since a failed QVERIFY in a helper would only
    // return from the helper.
    void start()
    {
        cases::registerWindows(frame);
        startMainMenu(frame);
        if (!makeActive(frame))
            qFatal("the frame did not become active");
    }
    // Padding to four digits makes text order equal number order up to 9999: without it "10" would
    // sort before "2".
    static QString name(int i) { return QStringLiteral("Ügyfél %1").arg(i, 4, 10, QLatin1Char('0')); }
    // Values come in the order name, postal code, place, street.
    qint64 addClient(const QVariantList &values)
    {
        db::Database &d = *direct;
        d.execute(
            db::Query("INSERT INTO ugyfelek (unev1, uirsz, uhely, uutca, uorszag) VALUES (?, ?, ?, ?, 'HU')", values));
        return d.lastInsertId();
    }
    // One transaction covers all n rows, so they are committed together.
    void addClients(int n)
    {
        db::Database &d = *direct;
        d.beginTransaction();
        for (int i = 1; i <= n; ++i)
            addClient(
                {name(i), QStringLiteral("1011"), QStringLiteral("Budapest"), QStringLiteral("Fő utca %1.").arg(i)});
        d.commit();
    }
    void addCase(const QVariant &ugyszam, qint64 client, const QVariant &ugytipus, const QVariant &ellnev)
    {
        direct->execute(db::Query(
            "INSERT INTO ugyek (ugyszam, ugyfelkod, ugytipus, ellnev, kezdet) VALUES (?, ?, ?, ?, '2019.01.01')",
            {ugyszam, client, ugytipus, ellnev}));
    }

    // Mode 1 presses g3, any other value g4.
    cases::Keres *open(int mode)
    {
        QTest::mouseClick(frame.mainMenu()->findChild<QPushButton *>(mode == 1 ? "g3" : "g4"), Qt::LeftButton);
        return hub();
    }
    cases::Keres *hub() { return frame.window<cases::Keres>("Keres", false); }
    void print() { QTest::mouseClick(hub()->findChild<QPushButton *>("g5"), Qt::LeftButton); }
    // Insists on exactly one printed document, so a test cannot check a stale or a doubled one.
    const ui::PrintedDocument &document()
    {
        if (printers.printed.size() != 1)
            qFatal("%d documents printed", int(printers.printed.size()));
        return printers.printed.first();
    }
};

} // namespace test

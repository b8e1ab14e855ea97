/*
 * Checks how a filter written as text and pattern between bars becomes Qt's name filters, and how
 * the file dialog behaves when it is worked from the keyboard. choose() does not return while the
 * dialog is open, so a timer set before the call reads and answers the dialog from within its
 * event loop. A second timer then looks for a question box that should not be there.
 */
#include "FileDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

class TestFileDialogs : public QObject {
    Q_OBJECT
private slots:
    void nameFilters_data();
    void nameFilters();
    void realDialog_data();
    void realDialog();
};

void TestFileDialogs::nameFilters_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("qt");
    QTest::newRow("the backup filter") << "Backup files (*.bck) |*.bck|" << "Backup files (*.bck)";
    // The pattern is missing from the text, so it is added in brackets. In the row above the text
    // has it already: it is not repeated, and the space before the bar is dropped.
    QTest::newRow("pattern not in the text") << "Backups|*.bck" << "Backups (*.bck)";
    QTest::newRow("two entries") << "Backup files (*.bck)|*.bck|All files|*.*|" << "Backup files (*.bck);;All files (*.*)";
}

void TestFileDialogs::nameFilters()
{
    QFETCH(QString, filter);
    QFETCH(QString, qt);
    QCOMPARE(ui::nameFilters(filter), qt);
}

void TestFileDialogs::realDialog_data()
{
    QTest::addColumn<ui::FileRequest::Kind>("kind");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accept");
    QTest::addColumn<QString>("chosen"); // relative to the folder; empty: none
    QTest::newRow("save, a name without extension stays as typed") << ui::FileRequest::Kind::Save << "friday" << true << "friday";
    QTest::newRow("save over an existing file, no question") << ui::FileRequest::Kind::Save << "old.bck" << true << "old.bck";
    QTest::newRow("cancelled") << ui::FileRequest::Kind::Save << "friday" << false << "";
    QTest::newRow("open") << ui::FileRequest::Kind::Open << "old.bck" << true << "old.bck";
}

// The dialog the user meets: its filter, no default suffix, Escape cancels.
void TestFileDialogs::realDialog()
{
    QFETCH(ui::FileRequest::Kind, kind);
    QFETCH(QString, typed);
    QFETCH(bool, accept);
    QFETCH(QString, chosen);
    QTemporaryDir dir;
    // The file has to exist for the rows that open it or save over it.
    QFile old(dir.filePath("old.bck"));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.close();
    QString seenFilter;
    QString seenSuffix;
    bool asked = false;
    QTimer::singleShot(0, this, [&] {
        auto *d = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        if (!d)
            return;
        seenFilter = d->nameFilters().join(";;");
        seenSuffix = d->defaultSuffix();
        auto *name = d->findChild<QLineEdit *>("fileNameEdit");
        // If the name field is not found, the dialog is cancelled with Escape, because a dialog
        // left open would keep choose() from returning.
        if (accept && name) {
            name->setText(typed);
            QTest::keyClick(name, Qt::Key_Return);
        } else {
            QTest::keyClick(d, Qt::Key_Escape);
        }
        // A question over an existing file would be the active window now.
        QTimer::singleShot(100, this, [&] {
            if (QWidget *w = QApplication::activeModalWidget()) {
                asked = true;
                w->close();
            }
        });
    });
    ui::WidgetFileDialogs dialogs;
    const QString got = dialogs.choose(nullptr, ui::FileRequest{kind, dir.filePath("x"), "Backup files (*.bck) |*.bck|"});
    // The look for a question is due 100 ms after the answer, when choose() may have returned
    // already. The wait lets it run while the variables it refers to still exist, and before asked
    // is tested.
    QTest::qWait(200);
    QCOMPARE(seenFilter, QStringLiteral("Backup files (*.bck)"));
    QCOMPARE(seenSuffix, QString());
    QVERIFY(!asked);
    // An accepted dialog gives the full path, a cancelled one an empty text.
    QCOMPARE(got, chosen.isEmpty() ? QString() : dir.filePath(chosen));
}

QTEST_MAIN(TestFileDialogs)
#include "tst_filedialogs.moc"

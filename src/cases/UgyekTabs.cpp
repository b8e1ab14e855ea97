#include "Ugyek.h"

#include "BoxText.h"
#include "Captions.h"
#include "CaseText.h"
#include "DateEntry.h"
#include "Emailkuld.h"
#include "ErrorLog.h"
#include "FocusVeto.h"
#include "Frame.h"
#include "GridLayout.h"
#include "Program.h"
#include "QueryModel.h"
#include "Telhivo.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTextCursor>
#include <QTimer>
#include <algorithm>

namespace cases {

void Ugyek::connectTabs()
{
    // The user's own turn to a tab binds the grid; the activation's return to the first
    // tab does not.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] {
        if (m_activating)
            return;
        for (QLineEdit *b : {m_alszam, m_aldatum, m_almegjegyz})
            ui::putText(b, QString());
        bindSubNumbers(m_ugyszam->text());
    });
    connect(m_g1, &QPushButton::clicked, this, &Ugyek::addSubNumber);
    connect(m_timer1, &QTimer::timeout, this, &Ugyek::refreshSubNumbers);
    connect(m_g8, &QPushButton::clicked, this, &Ugyek::pasteNotes);
    connect(m_g9, &QPushButton::clicked, this, &Ugyek::copyNotes);
    connect(m_em1, &QPushButton::clicked, this, [this] {
        try {
            core::Emailkuld(m_program, m_ellugyvemail->text(), QString(), QString(), QString());
        } catch (const std::exception &) {
            // Skipped; the starter logs its own failures.
        }
    });
    connect(m_Tg1, &QPushButton::clicked, this, [this] { dial(m_ellugyvtel1, QStringLiteral("Tg1")); });
    connect(m_Tg2, &QPushButton::clicked, this, [this] { dial(m_ellugyvtel2, QStringLiteral("Tg2")); });

    QLineEdit *sz7 = qobject_cast<QLineEdit *>(ui::control(this, QStringLiteral("sz7")));
    QLineEdit *sz27 = qobject_cast<QLineEdit *>(ui::control(this, QStringLiteral("sz27")));
    m_veto->guard(m_kezdet, [this, sz7] { return dateBoxLeft(m_kezdet, sz7, 1); });
    m_veto->guard(m_zaras, [this, sz27] { return dateBoxLeft(m_zaras, sz27, 2); });
}

// The sub-numbers of a case number; the database's comparison ignores letter case.
void Ugyek::bindSubNumbers(const QString &ugyszam)
{
    try {
        db::Database *d = m_program.database();
        if (!d)
            return;
        if (!m_adodc1) {
            m_adodc1 = new db::QueryModel(d, this);
            m_adodc1->setObjectName(QStringLiteral("Adodc1"));
            m_grid->setModel(m_adodc1);
        }
        m_adodc1->setQuery(db::Query(QStringLiteral("SELECT * FROM alszamok WHERE fougyszam = ?"), {ugyszam}));
        gridoszlopok();
    } catch (const db::DbError &e) {
        fail(QStringLiteral("SSTab1"), e);
    }
}

// Another case, or none, while the sub-numbers show: they are those of the case shown.
void Ugyek::followSubNumbers()
{
    if (m_tabs->currentIndex() == 3)
        bindSubNumbers(m_ugyszam->text());
}

void Ugyek::gridoszlopok()
{
    if (!m_adodc1)
        return;
    ui::applyColumnLayout(m_grid, m_adodc1,
                          {{QStringLiteral("alugyszam"), QStringLiteral("sz30"), 800},
                           {QStringLiteral("aldatum"), QStringLiteral("sz31"), 1500},
                           {QStringLiteral("almegjegyz"), QStringLiteral("sz32"), 6500}},
                          this);
    // A narrow column still shows its whole heading ("Unter-Nr.").
    QHeaderView *header = m_grid->horizontalHeader();
    for (int c = 0; c < m_adodc1->columnCount(); ++c)
        if (!m_grid->isColumnHidden(c))
            m_grid->setColumnWidth(c, std::max(m_grid->columnWidth(c), header->sectionSizeHint(c)));
}

// A sub-number needs the number of its case; it is written as typed, a repeated one again.
void Ugyek::addSubNumber()
{
    if (m_ugyszam->text().isEmpty() || m_alszam->text().isEmpty())
        return;
    // The boxes are open only to an edit of the case: its right, tested again.
    if (!core::granted(m_program, m_hivo->text() == QLatin1String("1") ? 8 : 10))
        return;
    try {
        db::Database *d = &m_program.openDatabase();
        d->execute(db::Query(
            QStringLiteral("INSERT INTO alszamok (fougyszam, alugyszam, aldatum, almegjegyz) VALUES (?, ?, ?, ?)"),
            {m_ugyszam->text(), m_alszam->text(), m_aldatum->text(), m_almegjegyz->text()}));
    } catch (const db::DbError &e) {
        fail(QStringLiteral("g1"), e);
        return;
    }
    m_timer1->start();
    for (QLineEdit *b : {m_alszam, m_aldatum, m_almegjegyz})
        ui::putText(b, QString());
}

// Half a second after an add: the grid shows the rows of the case number as it stands.
void Ugyek::refreshSubNumbers()
{
    m_timer1->stop();
    try {
        if (m_adodc1 && m_program.database()) {
            m_adodc1->setQuery(
                db::Query(QStringLiteral("SELECT * FROM alszamok WHERE fougyszam = ?"), {m_ugyszam->text()}));
            gridoszlopok();
        } else {
            bindSubNumbers(m_ugyszam->text());
        }
    } catch (const db::DbError &) {
        // Skipped: the grid shows what it showed.
    }
}

// The clipboard's text after the notes, also while the notes are locked.
void Ugyek::pasteNotes()
{
    m_feljegyzes->setFocus(Qt::OtherFocusReason);
    const QString added = plainBreaks(QApplication::clipboard()->text());
    if (added.isEmpty())
        return;
    QTextCursor end(m_feljegyzes->document());
    end.movePosition(QTextCursor::End);
    end.insertText(added);
}

void Ugyek::copyNotes()
{
    m_feljegyzes->setFocus(Qt::OtherFocusReason);
    if (!m_feljegyzes->textCursor().hasSelection())
        m_feljegyzes->selectAll();
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(plainSelection(m_feljegyzes));
}

void Ugyek::dial(QLineEdit *number, const QString &place)
{
    try {
        core::Telhivo::load(m_program, &m_frame)->telefonhiv(number->text());
    } catch (const std::exception &e) {
        core::hibanaplo(m_program, QStringLiteral("UGYEK"), place, QString::fromStdString(e.what()));
    }
}

// The check before the focus leaves a date box. A locked box, and a stored empty date,
// are not checked. A date after the last one the window takes is refused with the box's
// label; a text that gives no date is refused with the message alone. Either way the
// focus stays, and the box shows what the check made of it.
bool Ugyek::dateBoxLeft(QLineEdit *box, QLineEdit *label, int checkFrom)
{
    const QString t = box->text();
    if (box->isReadOnly() || t == QLatin1String(" ") || t.size() < checkFrom)
        return true;
    switch (checkDateBox(box)) {
    case DateCheck::Accepted:
        return true;
    case DateCheck::TooLate:
        m_program.boxes().show(ui::BoxStyle::DateRefusal,
                               ui::dateRefusalText(label ? label->text() : QString(),
                                                   core::uzenet(m_program, QStringLiteral("hibasadat"))));
        return false;
    case DateCheck::NoDate:
        m_program.boxes().show(ui::BoxStyle::Information, core::uzenet(m_program, QStringLiteral("hibasadat")));
        return false;
    }
    return true;
}

} // namespace cases

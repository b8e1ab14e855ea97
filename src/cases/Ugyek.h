#pragma once

#include "Form.h"
#include "RowSnapshot.h"

#include <QList>
#include <QMap>
#include <QVariant>
#include <optional>

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QTimer;

namespace core {
class Frame;
class LockableComboBox;
class Program;
} // namespace core

namespace db {
class Database;
class DbError;
class QueryModel;
} // namespace db

namespace ui {
class FocusVeto;
}

namespace cases {

class ClientNames;

// The case record window: one row of "ugyek", opened by the search hub on the case chosen
// there or empty for a new one. Above its tabs the case proper; the tabs hold the
// opponent, the opposing lawyer, free notes and the case's sub-numbers.
class Ugyek : public ui::Form {
    Q_OBJECT
public:
    Ugyek(core::Program &program, core::Frame &frame);

    // Fills the window with the case whose number the hub chose.
    void ugyfeltolt();
    // Starts a new case (also "Új").
    void ujugy();
    // Locks every data box.
    void belockol();
    // Refills the five lists, each box keeping its text; the lookup-list editor calls it
    // when it hands a value back.
    Q_INVOKABLE void listatolt();
    // With an empty case number the focus goes to it.
    void ugyszamvizsg();
    // Lays out the sub-number grid's columns.
    void gridoszlopok();

    // The mode box: "1" new, "2" modify.
    QString hivo() const;

protected:
    void load() override;
    void activate() override;
    void unload() override;
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    // UgyekDesign.cpp
    void design();
    void designTop();
    void designOpponent(QWidget *page);
    void designLawyer(QWidget *page);
    void designNotes(QWidget *page);
    void designSubNumbers(QWidget *page);
    void designButtons();
    void designFocusOrder();
    void limitBoxes();

    // Ugyek.cpp: the record's life
    void centre();
    void modosit();
    void ment();
    void torol();
    void bezar();
    bool askToDropEdits();
    void showCase(const db::RowSnapshot &row);
    void blank();
    QMap<QString, QVariant> columnValues();

    // UgyekRecord.cpp: the stored case
    db::RowSnapshot readCase(db::Database &d, const QString &ugyszam) const;
    bool caseExists(db::Database &d, const QString &ugyszam) const;
    void storeNew(db::Database &d, const QMap<QString, QVariant> &values);
    void storeChange(db::Database &d, const QMap<QString, QVariant> &values);
    void deleteCase(db::Database &d);
    void setLocked(bool locked, bool exceptNumber = false);
    void setPlusButtons(bool shown);
    void setEditButtons(bool editing);
    void fail(const QString &place, const db::DbError &e);
    void enterAsTab(QObject *receiver, QEvent *e);

    // UgyekLists.cpp: the lists, the client choice and the "+" buttons
    void connectLists();
    void refillKeepingText(core::LockableComboBox *box, const QStringList &items);
    void putClientName(const QString &text);
    bool clientBoxLeft();
    void offerNewClient();
    void openNewClient();
    void takeClient(const QString &ukod, const QString &nev1);
    void openListEditor(core::LockableComboBox *box, const QString &mode);

    // UgyekTabs.cpp: sub-numbers, notes, contacts and the date boxes
    void connectTabs();
    void bindSubNumbers(const QString &ugyszam);
    void followSubNumbers();
    void addSubNumber();
    void refreshSubNumbers();
    void pasteNotes();
    void copyNotes();
    void dial(QLineEdit *number, const QString &place);
    bool dateBoxLeft(QLineEdit *box, QLineEdit *label, int checkFrom);

    core::Program &m_program;
    core::Frame &m_frame;

    // The case as the window showed it; empty when it shows no stored case.
    db::RowSnapshot m_shown;
    std::optional<int> m_modositott;
    // The client box's choice: none, an entry, or -1 when the typing found no entry.
    std::optional<int> m_talalatindex;
    QString m_mugyfelnev;
    bool m_writingClient = false;
    bool m_enterDown = false;
    bool m_activating = false;

    QLineEdit *m_ugyszam, *m_kezdet, *m_zaras, *m_hivo, *m_ugyfelkod;
    core::LockableComboBox *m_ugyfelnev, *m_ugytipus, *m_ugyved, *m_ellorszag, *m_ellugyvorsz;
    QPlainTextEdit *m_megjegyzes, *m_feljegyzes;
    QLineEdit *m_ellnev, *m_elltelefon, *m_ellhely, *m_ellutca, *m_ellirsz;
    QLineEdit *m_ellugyvnev, *m_ellugyvirsz, *m_ellugyvhely, *m_ellugyvutca, *m_ellugyvtel1, *m_ellugyvtel2,
        *m_ellugyvfax, *m_ellugyvemail;
    QListWidget *m_helylista, *m_helylista2;
    QLineEdit *m_alszam, *m_aldatum, *m_almegjegyz;
    QPushButton *m_g1, *m_g3, *m_g4, *m_g5, *m_g6, *m_g7, *m_g8, *m_g9, *m_g10, *m_g11, *m_g12, *m_g13, *m_g14;
    QPushButton *m_Tg1, *m_Tg2, *m_em1;
    QTabWidget *m_tabs;
    QTableView *m_grid;
    db::QueryModel *m_adodc1 = nullptr;
    QTimer *m_timer1;
    ClientNames *m_clients;
    ui::FocusVeto *m_veto;
    QList<QWidget *> m_lockSet;
};

} // namespace cases

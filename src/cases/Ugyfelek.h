#pragma once

#include "Form.h"
#include "Recordset.h"

#include <QList>
#include <optional>

class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace core {
class Frame;
class LockableComboBox;
class Program;
} // namespace core

namespace db {
class DbError;
}

namespace cases {

// The client record window: one row of "ugyfelek", opened by the search hub on the
// client chosen there, or empty for a new one; the case window asks it for a new client
// in mode "3".
class Ugyfelek : public ui::Form {
    Q_OBJECT
public:
    Ugyfelek(core::Program &program, core::Frame &frame);

    // Fills the window from the client whose key the hub chose.
    void ugyffeltolt();
    // Starts a new client (also "Új").
    void ujugyfel();

    // The mode box: empty (view), "1" new, "2" modify, "3" new for the case window.
    QString hivo() const;
    void setHivo(const QString &mode);

signals:
    // A new client asked for by the case window was stored: its key and its name, as the
    // boxes "ukod" and "nev1" show them. The case window takes them into its own boxes.
    void clientSaved(const QString &ukod, const QString &nev1);

protected:
    void load() override;
    void activate() override;
    void unload() override;
    bool event(QEvent *e) override;

private:
    void design();
    void limitBoxes();

    void modosit();
    void ment();
    void torol();
    void bezar();
    void handBack();
    void readShown(const QVariant &ukod);

    // The client of a key: looked up within the window's list first, then in the table,
    // so that a client the list does not cover is found all the same. No current row
    // when no client has the key.
    db::Recordset clientRow(const QString &ukod);
    void writeColumns(db::Recordset &rs);
    void emptyBoxes();
    void setBoxesLocked(bool locked);
    void showError(const db::DbError &e, const QString &operation);

    core::Program &m_program;
    core::Frame &m_frame;
    // ugyfrst: the hub's list query as it stood when the window was loaded.
    std::optional<db::Query> m_ugyfrst;
    std::optional<int> m_modositott;
    db::RowSnapshot m_shown; // the client as the boxes show it; saves go only over it

    QLineEdit *m_ukod, *m_nev1, *m_nev2, *m_irsz, *m_hely, *m_utca, *m_tel1, *m_tel2, *m_fax, *m_email,
        *m_anyja, *m_szemszam, *m_adoszam, *m_cegszam, *m_hivo;
    core::LockableComboBox *m_orszag;
    QGroupBox *m_cegprivat;
    QRadioButton *m_g1, *m_g2;
    QListWidget *m_helylista1;
    QPushButton *m_g3, *m_g4, *m_g5, *m_g6, *m_g7, *m_em1, *m_Tg1, *m_Tg2;
    QList<QWidget *> m_dataBoxes;
};

} // namespace cases

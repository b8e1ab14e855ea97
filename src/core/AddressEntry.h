#pragma once

#include <QObject>
#include <QString>
#include <optional>

class QComboBox;
class QLineEdit;
class QListWidget;

namespace ui {
class ComboTypeAhead;
}

namespace core {

class Program;

// One address group of a window: country, postal code, place and the pick list of places.
struct AddressBoxes {
    QComboBox *orszag = nullptr;
    QLineEdit *irsz = nullptr;
    QLineEdit *hely = nullptr;
    QListWidget *helylista = nullptr;
};

// Where the postal-code and place rules of a group send an error. Without it a failing
// step is skipped and the rule goes on; with it the error goes to the error log under
// the module and the rule's place, and the rule ends there.
struct AddressErrorLog {
    QString module;
    QString postalCodePlace;
    QString placePlace;
};

// The address rules, bound to a window's own boxes and its change flag "modositott":
// empty at load, 1 when a postal code has changed since the last lookup, 0 after one.
// Groups of one window may share the flag.
class AddressEntry : public QObject {
    Q_OBJECT
public:
    AddressEntry(Program &program, const AddressBoxes &boxes, std::optional<int> &modositott,
                 QObject *parent, std::optional<AddressErrorLog> errorLog = std::nullopt);

    // The postal-code box was left: fill the place from the capitals or the register.
    void postalCodeLeft();
    // The place box was left: fill an empty postal code from the register.
    void placeLeft();
    // An entry of the pick list was chosen.
    void pick();

    ui::ComboTypeAhead *typeAhead() const { return m_typeAhead; }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void logError(const QString &place, const QString &text);

    Program &m_program;
    AddressBoxes m_boxes;
    std::optional<int> &m_modositott;
    std::optional<AddressErrorLog> m_errorLog;
    ui::ComboTypeAhead *m_typeAhead;
    bool m_filling = false;
};

} // namespace core

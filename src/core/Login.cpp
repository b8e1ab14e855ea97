/*
 * Checks a typed name and password against the felhasznalo table and records the user in the
 * program's shared state. Each activation empties that state first; entering the password box
 * looks the name up, and Enter or OK runs passwordTest(), which looks it up again. A match goes on
 * to loggedIn(), which sets the user, rights and language, refreshes the menu and closes the
 * dialog. A failure shows a message and leaves the dialog open.
 */
#include "Login.h"

#include "Controls.h"

#include "Alap.h"
#include "Captions.h"
#include "DatabaseErrors.h"
#include "ErrorLog.h"
#include "Program.h"
#include "Workgroup.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

namespace core {

namespace {

// The value of aktjog from activation until a password matches, and again after a wrong one.
const QString kLoggedOut = QStringLiteral("0000000000");

QLineEdit *designLabel(QWidget *parent, const QString &name, const QString &text, Qt::Alignment align)
{
    return ui::labelBox(parent, name, text, parent->palette().color(QPalette::Button), QColor(), align);
}

// A held key can send repeated releases; leaving those out keeps one long press from running the
// password test several times.
bool isEnter(const QKeyEvent *k)
{
    return (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && !k->isAutoRepeat();
}

} // namespace

// Without a parent the menu's window takes that role. The menu itself may be null, so each later
// use of m_menu tests it.
Login::Login(Program &program, Alap *menu, QWidget *parent)
    : ui::DialogForm(QStringLiteral("Login"), parent ? parent : (menu ? menu->window() : nullptr)),
      m_program(program), m_menu(menu)
{
    design();
}

void Login::design()
{
    ui::setDesignTitle(this, QString());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(ui::twipsToPixelsX(4800, this), ui::twipsToPixelsY(2520, this));

    QLineEdit *title = designLabel(this, QStringLiteral("sz1"), QStringLiteral("Bejelentkezés"), Qt::AlignCenter);
    QFont f(QStringLiteral("Times New Roman"));
    f.setPointSizeF(14.25);
    title->setFont(f);
    ui::placeTwips(title, 120, 120, 4560, 480);

    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    ui::placeTwips(designLabel(this, QStringLiteral("sz2"), QStringLiteral("Felhasználó:"), right), 120, 840, 1560, 330);
    m_login1 = new QLineEdit(this);
    m_login1->setObjectName(QStringLiteral("login1"));
    m_login1->setMaxLength(m_program.textSize(QStringLiteral("felhasznalo"), QStringLiteral("loginnev"), 50));
    ui::placeTwips(m_login1, 1800, 840, 2760, 330);

    ui::placeTwips(designLabel(this, QStringLiteral("sz3"), QStringLiteral("Jelszó:"), right), 120, 1290, 1560, 330);
    m_login2 = new QLineEdit(this);
    m_login2->setObjectName(QStringLiteral("login2"));
    m_login2->setEchoMode(QLineEdit::Password);
    m_login2->setMaxLength(m_program.textSize(QStringLiteral("felhasznalo"), QStringLiteral("jelszo"), 255));
    m_login2->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    ui::placeTwips(m_login2, 1800, 1290, 2760, 330);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("g2"));
    ui::placeTwips(ok, 1800, 1860, 1320, 420);
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("g1"));
    ui::placeTwips(cancel, 3240, 1860, 1320, 420);
    // Enter belongs to the boxes' key release; no button may take it on the key press.
    for (QPushButton *b : {ok, cancel}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    setTabOrder(m_login1, m_login2);
    setTabOrder(m_login2, ok);
    setTabOrder(ok, cancel);

    m_login1->installEventFilter(this);
    m_login2->installEventFilter(this);
    connect(ok, &QPushButton::clicked, this, &Login::passwordTest);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// The state is emptied before anything is typed, so closing the dialog with Cancel leaves nobody
// logged in.
void Login::activate()
{
    felirattolt(m_program, this);
    m_login1->clear();
    m_login2->clear();
    Adateler &s = m_program.state();
    s.aktfelhnev.clear();
    s.aktjog = kLoggedOut;
    m_login1->setFocus(Qt::OtherFocusReason);
    if (m_menu)
        m_menu->setUserText(QString());
}

// The filter acts beside the boxes' own handling and passes the event on to the base class, so
// typing and focus work as usual.
bool Login::eventFilter(QObject *watched, QEvent *e)
{
    if (watched == m_login1 && e->type() == QEvent::KeyRelease) {
        // A name of one character keeps the focus here. With two or more, the move to the password
        // box raises the FocusIn handled below, which looks the name up.
        if (isEnter(static_cast<QKeyEvent *>(e)) && m_login1->text().size() >= 2)
            m_login2->setFocus(Qt::OtherFocusReason);
    } else if (watched == m_login2 && e->type() == QEvent::KeyRelease) {
        if (isEnter(static_cast<QKeyEvent *>(e)))
            passwordTest();
    } else if (watched == m_login2 && e->type() == QEvent::FocusIn) {
        // Coming back to the window from a message box is no entering of the box.
        const Qt::FocusReason why = static_cast<QFocusEvent *>(e)->reason();
        // Names shorter than two characters are not looked up on entry, for example when Tab is
        // pressed in an empty name box; passwordTest() still looks them up.
        if (why != Qt::ActiveWindowFocusReason && why != Qt::PopupFocusReason && m_login1->text().size() >= 2) {
            try {
                if (lookUpName())
                    m_login1->setText(m_login1->text().toUpper());
                else
                    unknownName();
            } catch (const db::DbError &err) {
                showDbError(m_program, err, {this, QStringLiteral("login2_GotFocus")});
            }
        }
    }
    return ui::DialogForm::eventFilter(watched, e);
}

// The first row in the table's order whose login name is the typed one, letter case ignored.
std::optional<Login::UserRow> Login::lookUpName()
{
    // A missing database gives the same answer as an unknown name, whereas a failing query throws
    // DbError, which both callers catch.
    db::Database *d = m_program.database();
    if (!d)
        return std::nullopt;
    const auto r = d->select(db::Query(QStringLiteral("SELECT rowid, felhnev, jelszo, felhjog, felhnyelv, alapugyv "
                                                      "FROM felhasznalo WHERE loginnev = ? COLLATE HU "
                                                      "ORDER BY rowid LIMIT 1"),
                                       {m_login1->text()}));
    if (r.rows.isEmpty())
        return std::nullopt;
    const QVariantList &v = r.rows.first();
    UserRow row;
    row.rowid = v.value(0).toLongLong();
    row.felhnev = v.value(1).toString();
    row.jelszo = v.value(2).toString();
    row.felhjog = v.value(3).toString();
    // Kept as a QVariant so that loggedIn() can tell a null language from the number 0.
    row.felhnyelv = v.value(4);
    row.alapugyv = v.value(5).toString();
    return row;
}

// Shared by the password box's entry check and passwordTest(); both return the user to an empty
// name box.
void Login::unknownName()
{
    m_program.boxes().show(ui::BoxStyle::Information, uzenet(m_program, QStringLiteral("nincs")));
    m_login1->clear();
    m_login1->setFocus(Qt::OtherFocusReason);
}

void Login::passwordTest()
{
    // An empty password ends the test silently, before any query or message.
    const QString typed = m_login2->text();
    if (typed.isEmpty())
        return;
    std::optional<UserRow> row;
    try {
        // The row found on entering the box is not kept, and the name may have been changed or
        // skipped that check since, so it is read afresh.
        row = lookUpName();
    } catch (const db::DbError &err) {
        showDbError(m_program, err, {this, QStringLiteral("g2")});
        return;
    }
    if (!row) {
        unknownName();
        return;
    }
    const bool hashed = db::isPasswordHash(row->jelszo);
    // The form of the stored value picks the test: a hash is verified, an older plain text must
    // equal the typed one exactly, letter case included. An empty stored value matches nothing.
    const bool match = hashed ? db::verifyPassword(row->jelszo, typed) : (!row->jelszo.isEmpty() && row->jelszo == typed);
    if (!match) {
        Adateler &s = m_program.state();
        s.aktjog = kLoggedOut;
        s.aktfelhnev.clear();
        m_program.boxes().show(ui::BoxStyle::Information, uzenet(m_program, QStringLiteral("rjelszo")));
        m_login2->clear();
        return;
    }
    if (!hashed)
        storeHashed(*row, typed);
    loggedIn(*row);
}

void Login::loggedIn(const UserRow &row)
{
    Adateler &s = m_program.state();
    s.aktfelhnev = row.felhnev;
    s.aktjog = row.felhjog;
    // A row without a language keeps the language the program speaks now.
    bool ok = false;
    // Null or text that is no number leaves aktnyelv alone: "2" switches to 2, while "abc" changes
    // nothing. This must come before useQtTexts(), the prefix and felirattolt(), which follow the
    // chosen language.
    const int language = row.felhnyelv.toInt(&ok);
    if (!row.felhnyelv.isNull() && ok)
        s.aktnyelv = language;
    s.aktalapugyv = row.alapugyv;
    useQtTexts(m_program);

    QString prefix;
    switch (s.aktnyelv) {
    case 1:
        prefix = QStringLiteral("Felhasználó :  ");
        break;
    case 2:
        prefix = QStringLiteral("Benutzer :  ");
        break;
    case 3:
        prefix = QStringLiteral("USER :  ");
        break;
    default:
        // For any other language number the prefix stays empty, and the menu's user text remains
        // blank as activate() left it.
        break;
    }
    if (m_menu) {
        if (!prefix.isEmpty())
            m_menu->setUserText(prefix + s.aktfelhnev);
        felirattolt(m_program, m_menu);
    }
    // Comes last, since it closes the dialog: state and menu are then complete for whoever opened
    // it.
    accept();
}

// An old row's plain-text password is replaced by its hash once it has proved right.
void Login::storeHashed(const UserRow &row, const QString &password)
{
    // Runs only after lookUpName() has returned a row, so there is a database. The rowid limits
    // the update to the very row whose password matched, even if another row has the same login
    // name.
    try {
        m_program.database()->execute(
            db::Query(QStringLiteral("UPDATE felhasznalo SET jelszo = ? WHERE rowid = ?"), {db::hashPassword(password), row.rowid}));
    } catch (const db::DbError &err) {
        // The login goes on; the row keeps its old form and is tried again next time.
        hibanaplo(m_program, QStringLiteral("Login"), QStringLiteral("jelszotarolas"), err.text());
    }
}

} // namespace core

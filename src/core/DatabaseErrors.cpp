/*
 * Turns a database error into an entry in the error log and a message in the user's language.
 * showDbError logs the error first, then looks for the caption of the field concerned and shows
 * the text that dbErrorText builds. dbErrorText picks a row of kTexts by error code and a column
 * by language, fills in the placeholders and adds the error number. The program object supplies
 * the language, the database path and a flag that keeps a broken database from raising a box for
 * every failing window. adatmegnyit clears that flag each time it gets as far as opening the
 * database.
 */
#include "DatabaseErrors.h"

#include "ErrorLog.h"
#include "Form.h"
#include "Program.h"

#include <QDir>
#include <QWidget>

namespace core {

namespace {

using db::ErrorCode;

// Each code in Hungarian, German and English. "{field}" is the field's caption, "{limit}"
// the characters a field holds, "{file}" the database file. A code that names a field has
// a second set of texts for a field the window cannot name.
struct Texts {
    // textsOf takes the first row whose code matches, so a second row for the same code would
    // never be reached.
    ErrorCode code;
    // Indexed by language: 0 Hungarian, 1 German, 2 English. All three must be set, since nothing
    // tests them for null: a gap would leave a message with only the error number.
    const char *text[3];
    // Null means that the code has no second set, and text is used even without a field name. Only
    // the current language's entry is tested, so a row needs all three or none: a missing one
    // would show the named text with empty quotes where the field belongs.
    const char *unnamed[3] = {nullptr, nullptr, nullptr};
};

// The General row must stay first, because textsOf falls back to it. A text in the unnamed set
// must not use {field}, as it is chosen just when there is no caption to put there; {limit} and
// {file} are filled in for both sets.
const Texts kTexts[] = {
    {ErrorCode::General,
     {"Az adatbázis hibát jelzett, a művelet nem történt meg. A részleteket a program mappájában lévő hiba.txt "
      "tartalmazza; ha a hiba ismétlődik, mutassa meg a rendszergazdának.",
      "Die Datenbank hat einen Fehler gemeldet, der Vorgang wurde nicht ausgeführt. Einzelheiten stehen in der Datei "
      "hiba.txt im Programmordner; tritt der Fehler wieder auf, zeigen Sie sie Ihrem Administrator.",
      "The database reported an error and the operation was not carried out. The details are in hiba.txt in the "
      "program folder; if it happens again, show it to your administrator."}},
    {ErrorCode::InvalidAccount,
     {"Az adatbázis-fiók hiányzik a program melletti kalvora.conf fájlból, vagy az adatbázis nem fogadta el. Kérje meg "
      "a rendszergazdát, hogy ellenőrizze a fiók nevét és jelszavát.",
      "Das Datenbankkonto fehlt in der Datei kalvora.conf neben dem Programm, oder die Datenbank hat es abgelehnt. "
      "Bitten Sie Ihren Administrator, Namen und Kennwort des Kontos zu prüfen.",
      "The database account is missing from kalvora.conf beside the program, or the database refused it. Ask your "
      "administrator to check the account's name and password."}},
    {ErrorCode::NoWorkgroup,
     {"Az adatmappa vemtar.mdw munkacsoportfájlja hiányzik vagy nem olvasható. Állítsa vissza az adatmappa egy "
      "mentéséből.",
      "Die Arbeitsgruppendatei vemtar.mdw des Datenordners fehlt oder ist nicht lesbar. Stellen Sie sie aus einer "
      "Sicherung des Datenordners wieder her.",
      "The workgroup file vemtar.mdw of the data folder is missing or cannot be read. Restore it from a backup of "
      "the data folder."}},
    {ErrorCode::WorkgroupMismatch,
     {"A vemtar.mdw munkacsoportfájl nem ehhez az adatbázishoz tartozik. Tegye mellé azt a vemtar.mdw fájlt, amely "
      "ezzel az adatbázissal együtt készült.",
      "Die Arbeitsgruppendatei vemtar.mdw gehört nicht zu dieser Datenbank. Legen Sie die vemtar.mdw daneben, die "
      "zusammen mit dieser Datenbank angelegt wurde.",
      "The workgroup file vemtar.mdw does not belong to this database. Put beside it the vemtar.mdw that was made "
      "together with this database."}},
    {ErrorCode::FileNotFound,
     {"Az adatbázisfájl nem található: {file}. Ellenőrizze, hogy az adatmappa elérhető-e (lehet, hogy egy hálózati "
      "meghajtó nincs csatlakoztatva).",
      "Die Datenbankdatei wurde nicht gefunden: {file}. Prüfen Sie, ob der Datenordner erreichbar ist (vielleicht ist "
      "ein Netzlaufwerk nicht verbunden).",
      "The database file was not found: {file}. Check that the data folder can be reached (a network drive may be "
      "disconnected)."}},
    {ErrorCode::NotADatabase,
     {"Ez a fájl nem Kalvora-adatbázis: {file}. Válassza ki az iroda adatmappáját, vagy töltse vissza az adatbázist "
      "egy mentésből.",
      "Diese Datei ist keine Kalvora-Datenbank: {file}. Wählen Sie den Datenordner der Kanzlei, oder stellen Sie die "
      "Datenbank aus einer Sicherung wieder her.",
      "This file is not a Kalvora database: {file}. Choose the office's data folder, or restore the database from a "
      "backup."}},
    {ErrorCode::ForeignTables,
     {"Ez a fájl egy másik program adatbázisa, nem a Kalvoráé: {file}. Válassza ki az iroda adatmappáját.",
      "Diese Datei ist die Datenbank eines anderen Programms, nicht von Kalvora: {file}. Wählen Sie den Datenordner "
      "der Kanzlei.",
      "This file is another program's database, not Kalvora's: {file}. Choose the office's data folder."}},
    {ErrorCode::Damaged,
     {"Az adatbázis megsérült: {file}. Töltse vissza a legutóbbi mentést (a főmenü „Visszatöltés” gombjával), és "
      "szóljon a rendszergazdának.",
      "Die Datenbank ist beschädigt: {file}. Stellen Sie die letzte Sicherung wieder her (Schaltfläche „Visszatöltés“ "
      "im Hauptmenü) und verständigen Sie Ihren Administrator.",
      "The database is damaged: {file}. Restore the last backup (the main menu's button “Visszatöltés”) and tell "
      "your administrator."}},
    {ErrorCode::Locked,
     {"Az adatbázist egy másik munkaállomás használja, és öt másodpercnél tovább zárolva maradt. Próbálja újra egy "
      "kis idő múlva.",
      "Die Datenbank wird von einem anderen Arbeitsplatz verwendet und blieb länger als fünf Sekunden gesperrt. "
      "Versuchen Sie es in einem Augenblick noch einmal.",
      "The database is in use by another workstation and stayed locked for more than five seconds. Try again in a "
      "moment."}},
    {ErrorCode::ReadOnly,
     {"Az adatbázis nem írható: a fájl vagy a mappája az Ön számára csak olvasható ({file}). Kérjen írási jogot az "
      "adatmappához a rendszergazdától.",
      "Die Datenbank kann nicht geschrieben werden: die Datei oder ihr Ordner ist für Sie schreibgeschützt ({file}). "
      "Bitten Sie Ihren Administrator um Schreibrechte für den Datenordner.",
      "The database cannot be written: the file or its folder is read-only for you ({file}). Ask your administrator "
      "for write access to the data folder."}},
    {ErrorCode::DiskFull,
     {"Megtelt az adatbázist tároló lemez. Szabadítson fel rajta helyet, majd próbálja újra.",
      "Der Datenträger der Datenbank ist voll. Schaffen Sie dort Platz und versuchen Sie es dann erneut.",
      "The disk that holds the database is full. Free some space on it, then try again."}},
    {ErrorCode::IoError,
     {"Az adatbázisfájl nem olvasható vagy nem írható (lemez- vagy hálózati hiba). Ellenőrizze az adatmappa "
      "elérését, majd próbálja újra.",
      "Die Datenbankdatei konnte nicht gelesen oder geschrieben werden (Datenträger- oder Netzwerkfehler). Prüfen Sie "
      "die Verbindung zum Datenordner und versuchen Sie es dann erneut.",
      "The database file could not be read or written (a disk or network error). Check the connection to the data "
      "folder, then try again."}},
    {ErrorCode::DuplicateKey,
     {"Ez az érték már szerepel, pedig egyedinek kell lennie: „{field}”. Adjon meg másikat.",
      "Der Wert im Feld „{field}“ ist bereits vorhanden und muss eindeutig sein. Geben Sie einen anderen ein.",
      "The value in the field “{field}” is stored already, and it must be unique. Enter another one."},
     {"Ez az érték már szerepel, pedig egyedinek kell lennie. Adjon meg másikat.",
      "Dieser Wert ist bereits vorhanden und muss eindeutig sein. Geben Sie einen anderen ein.",
      "This value is stored already, and it must be unique. Enter another one."}},
    {ErrorCode::ValueTooLong,
     {"Túl hosszú a szöveg ebben a mezőben: „{field}”. Legfeljebb {limit} karakter fér bele; rövidítse le, majd "
      "mentse újra.",
      "Der Text im Feld „{field}“ ist zu lang: es fasst höchstens {limit} Zeichen. Kürzen Sie ihn und speichern Sie "
      "erneut.",
      "The text in the field “{field}” is too long: it holds at most {limit} characters. Shorten it, then save again."},
     {"Az egyik mező szövege túl hosszú: legfeljebb {limit} karakter fér bele. Rövidítse le, majd mentse újra.",
      "Der Text eines Feldes ist zu lang: es fasst höchstens {limit} Zeichen. Kürzen Sie ihn und speichern Sie erneut.",
      "The text of a field is too long: it holds at most {limit} characters. Shorten it, then save again."}},
    {ErrorCode::InvalidText,
     {"A szöveg ebben a mezőben olyan jelet tartalmaz, amely nem tárolható (csonka karakter, többnyire "
      "beillesztésből): „{field}”. Írja be újra, majd mentse.",
      "Der Text im Feld „{field}“ enthält ein Zeichen, das nicht gespeichert werden kann (ein unvollständiges Zeichen, "
      "meist vom Einfügen). Geben Sie ihn neu ein und speichern Sie erneut.",
      "The text in the field “{field}” holds a character that cannot be stored (a broken character, often left by "
      "pasting). Type it again, then save."},
     {"Az egyik szöveg olyan jelet tartalmaz, amely nem tárolható (csonka karakter, többnyire beillesztésből). Írja "
      "be újra, majd mentse.",
      "Ein Text enthält ein Zeichen, das nicht gespeichert werden kann (ein unvollständiges Zeichen, meist vom "
      "Einfügen). Geben Sie ihn neu ein und speichern Sie erneut.",
      "A text holds a character that cannot be stored (a broken character, often left by pasting). Type it again, "
      "then save."}},
    {ErrorCode::ConstraintFailed,
     {"Az adatbázis szabályai nem engedik meg ezt az értéket ebben a mezőben: „{field}”. Ellenőrizze, majd mentse "
      "újra.",
      "Der Wert im Feld „{field}“ verstößt gegen die Regeln der Datenbank. Prüfen Sie ihn und speichern Sie erneut.",
      "The value in the field “{field}” was refused by the database's rules. Check it, then save again."},
     {"Az adatbázis szabályai nem engedték meg a változtatást. A részleteket a program mappájában lévő hiba.txt "
      "tartalmazza; ha a hiba ismétlődik, mutassa meg a rendszergazdának.",
      "Die Regeln der Datenbank haben die Änderung nicht zugelassen. Einzelheiten stehen in der Datei hiba.txt im "
      "Programmordner; tritt der Fehler wieder auf, zeigen Sie sie Ihrem Administrator.",
      "The database's rules refused the change. The details are in hiba.txt in the program folder; if it happens "
      "again, show it to your administrator."}},
    {ErrorCode::RelatedRecords,
     {"Ez az adat nem törölhető, mert más adatok még használják. Előbb azokat módosítsa vagy törölje.",
      "Dieser Eintrag kann nicht gelöscht werden, weil andere Einträge ihn noch verwenden. Ändern oder löschen Sie "
      "zuerst diese.",
      "This record cannot be deleted: other records still use it. Change or delete those first."}},
    {ErrorCode::NoCurrentRecord,
     {"Ez az adat már nincs meg: lehet, hogy egy másik munkaállomáson törölték. Semmi sem lett mentve. Zárja be az "
      "ablakot, és keresse meg újra az adatot.",
      "Dieser Eintrag ist nicht mehr vorhanden: vielleicht wurde er an einem anderen Arbeitsplatz gelöscht. Es wurde "
      "nichts gespeichert. Schließen Sie das Fenster und suchen Sie den Eintrag erneut.",
      "This record is no longer there: another workstation may have deleted it. Nothing was saved. Close the window "
      "and look the record up again."}},
    {ErrorCode::ChangedElsewhere,
     {"Egy másik munkaállomás módosította ezt az adatot, mióta itt megjelent. Semmi sem lett mentve, a beírtak az "
      "ablakban maradtak. Nyissa meg újra az adatot, hogy lássa, mi van most tárolva, és ott végezze el a módosítást.",
      "Ein anderer Arbeitsplatz hat diesen Eintrag geändert, seit er hier angezeigt wurde. Es wurde nichts "
      "gespeichert, Ihre Eingaben stehen noch im Fenster. Öffnen Sie den Eintrag erneut, um den gespeicherten Stand zu "
      "sehen, und ändern Sie ihn dort.",
      "Another workstation changed this record after it was shown here. Nothing was saved, and your input is still "
      "in the window. Open the record again to see what is stored now, and make your change there."}},
    {ErrorCode::NoSuchTable,
     {"Az adatbázisból hiányzik egy tábla vagy mező, amelyre a programnak szüksége van; lehet, hogy a program egy "
      "másik változatához tartozik. Szóljon a rendszergazdának; a részleteket a program mappájában lévő hiba.txt "
      "tartalmazza.",
      "In der Datenbank fehlt eine Tabelle oder ein Feld, das das Programm braucht; vielleicht gehört sie zu einer "
      "anderen Programmversion. Verständigen Sie Ihren Administrator; Einzelheiten stehen in der Datei hiba.txt im "
      "Programmordner.",
      "The database lacks a table or a field that the program needs; it may belong to another version of the "
      "program. Tell your administrator; the details are in hiba.txt in the program folder."}},
};

// Texts told once per open: after them every window would fail the same way.
bool unusable(ErrorCode code)
{
    // The four codes share one flag, so an IoError that follows a reported Damaged is not shown
    // again. Locked, ReadOnly and DiskFull are not among them and get a box each time they occur.
    return code == ErrorCode::Damaged || code == ErrorCode::NotADatabase || code == ErrorCode::IoError ||
           code == ErrorCode::FileNotFound;
}

// Finds a row for any code, so callers need no check for a missing one. The reference points into
// the constant table and stays valid while the program runs.
const Texts &textsOf(ErrorCode code)
{
    // A missing column or index is the same trouble as a missing table.
    if (code == ErrorCode::NoSuchItem)
        code = ErrorCode::NoSuchTable;
    for (const Texts &t : kTexts)
        if (t.code == code)
            return t;
    // A code without a row of its own, such as one newly added to ErrorCode, gets the General
    // text, which sends the user to the log for details.
    return kTexts[0];
}

// Shares the language index of Texts, so a change in the order of languages must be made in both
// places.
const char *const kCodeLabel[3] = {"Hibakód", "Fehlercode", "Error code"};

// A label box's caption as a field's name: without the colon that ends it on the window.
QString fieldName(QString caption)
{
    // Outer spaces go first, or a colon with a space after it would not be recognised as the
    // ending.
    caption = caption.trimmed();
    // Trimming again after each colon takes care of spaces before it: "Name ::" becomes "Name :"
    // and then "Name". A caption made only of colons ends up empty, which stops the loop and makes
    // dbErrorText treat the field as unnamed.
    while (caption.endsWith(QLatin1Char(':')))
        caption = caption.chopped(1).trimmed();
    return caption;
}

} // namespace

// Only builds the text; logging and showing are left to showDbError. For example, ValueTooLong
// with the caption "Name:", a limit of 40 and aktnyelv 3 gives "The text in the field “Name” is
// too long: it holds at most 40 characters. Shorten it, then save again.", then a blank line and
// the error code.
QString dbErrorText(Program &program, const db::DbError &e, const QString &fieldCaption)
{
    const int aktnyelv = program.state().aktnyelv;
    // aktnyelv counts from 1 and is read from the settings row, which may hold any whole number.
    // 1, 2 and 3 become 0, 1 and 2; any other value, such as 0 or 7, becomes 2 and gives English,
    // so the index stays inside the arrays.
    const int lang = aktnyelv >= 1 && aktnyelv <= 3 ? aktnyelv - 1 : 2;
    const Texts &t = textsOf(e.code());
    const QString field = fieldName(fieldCaption);
    // False only when the caption is empty and the row has a second set. DuplicateKey without a
    // caption therefore takes the unnamed text, while Locked takes its only text whether or not a
    // caption was given.
    const bool named = !field.isEmpty() || !t.unnamed[lang];
    QString text = QString::fromUtf8(named ? t.text[lang] : t.unnamed[lang]);
    const QString &adatfajl = program.state().adatfajl;
    // Placeholders that a text does not contain are simply not found, so one chain serves all
    // rows. A limit of zero or less means there is no number to show and appears as "?". The path
    // is empty until adatmegnyit has read the settings file; until then the plain file name stands
    // in for it.
    text.replace(QLatin1String("{field}"), field)
        .replace(QLatin1String("{limit}"), e.limit() > 0 ? QString::number(e.limit()) : QStringLiteral("?"))
        .replace(QLatin1String("{file}"), adatfajl.isEmpty() ? QStringLiteral("Kalvora.mdb") : QDir::toNativeSeparators(adatfajl));
    // The arguments go into the suffix alone, before it is joined to the text, so a percent sign
    // in a path or caption cannot be mistaken for a placeholder.
    return text + QStringLiteral("\n\n%1: %2").arg(QString::fromUtf8(kCodeLabel[lang])).arg(e.number());
}

// The order matters: the log entry is written before the early return below, so errors that raise
// no box still leave a trace. The caption is looked up last, since only the box needs it.
void showDbError(Program &program, const db::DbError &e, const ErrorPlace &place)
{
    // The engine's own words and the statement go into this string for the log and nowhere else;
    // the box gets its text from dbErrorText.
    QString logged = QString::number(e.number()) + QLatin1Char(' ') + e.text();
    if (!e.statement().isEmpty())
        logged += QStringLiteral(" ** SQL: ") + e.statement();
    // An explicit module wins over the window's object name. With neither, the entry is logged
    // under an empty module name, so a place without a window is allowed here.
    const QString module = !place.module.isEmpty() ? place.module : place.window ? place.window->objectName() : QString();
    hibanaplo(program, module, place.operation, logged);

    if (unusable(e.code())) {
        if (program.databaseFaultShown())
            return;
        // Set before the box is shown, so that another such error arriving while the box is open
        // is logged without opening a second one.
        program.setDatabaseFaultShown(true);
    }
    QString caption;
    // Without a column the caption stays empty, and dbErrorText chooses the wording that names no
    // field.
    if (!e.column().isEmpty()) {
        // A caption set here also keeps the loop below from running, so the labels are not
        // consulted.
        if (place.namedByColumn)
            caption = e.column();
        // Keys are compared one by one because a QMap lookup would respect letter case, and the
        // column's spelling in the error may differ from the key: "UHELY" must still find "uhely".
        // The search ends at the first label with a text; an empty label leaves the caption empty
        // and the search goes on.
        for (auto it = place.labels.cbegin(); caption.isEmpty() && it != place.labels.cend(); ++it)
            if (it.key().compare(e.column(), Qt::CaseInsensitive) == 0)
                caption = ui::controlText(ui::control(place.window, it.value()));
    }
    program.boxes().show(ui::BoxStyle::PlatformError, dbErrorText(program, e, caption));
}

} // namespace core

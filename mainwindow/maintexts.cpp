/*
 * Holds the main window's texts and the small rules for composing them: column titles, control
 * captions, entries of selection boxes, state captions and a mail link. Static tables pair a
 * language key with a German default. Column lookups hand both back to the caller, while the other
 * text functions pass them to GetLangText and return the result. Nothing is cached, so calling a
 * function again after a language change asks for the texts anew.
 */
#include "mainwindow/maintexts.h"

#include "core/language.h"
#include "core/strutils.h"

#include <QStringList>

#include <algorithm>
#include <vector>

// Use is a set of letters: N asks for the number and T for the text, in either case. Number 3 with
// text "Test" gives "3 - Test" for "NT" and also for "TN", "3" for "N", and an empty caption when
// neither letter is present.
QString StateCaption(const QString& Use, int Number, const QString& Text)
{
    QString Caption;
    if (Use.contains(QLatin1Char('N'), Qt::CaseInsensitive))
        Caption = QString::number(Number);
    if (Use.contains(QLatin1Char('T'), Qt::CaseInsensitive)) {
        if (!Caption.isEmpty())
            Caption += QStringLiteral(" - ");
        Caption += Text;
    }
    return Caption;
}

namespace {

struct TColumnCaption {
    int Tag;
    const char* Key;       // after "Main|"
    const char* Default;
};

// Several lists can share one set of columns by standing in the same Lists string, as lvFiles and
// lvSrcFiles do.
struct TListCaptions {
    const char* Lists;     // object names, separated by blanks
    std::vector<TColumnCaption> Columns;
};

// The columns common to both to-do lists. Their entries in Tables therefore start at tag 12, and
// from there the same tag means different things: 13 is "Inoffiziell" in lvToDo but "PId" in
// lvPrjOvrToDo.
const std::vector<TColumnCaption> ToDoColumns = {
    {0, "lvToDoState", "Status"},
    {1, "lvToDoPri", "Priorität"},
    {2, "lvToDoVer", "Version"},
    {3, "lvToDoType", "Eintragstyp"},
    {4, "lvToDoCat", "Kategorie"},
    {5, "lvToDoTitle", "Titel"},
    {6, "lvToDoProgr", "% Fertig"},
    {7, "lvToDoId", "Id"},
    {8, "lvToDoAssignedBy", "Zugewiesen von"},
    {9, "lvToDoAssignedTo", "Entwickler"},
    {10, "lvToDoCreateTime", "Erstellungsdatum"},
    {11, "lvToDoFinishTime", "Termin / Fertigstellung"},
};

const TListCaptions Tables[] = {
    {"lvPersRole",
     {{0, "lvPersRoleName", "Name"},
      {1, "lvPersRoleEMail", "E-Mail"},
      {2, "lvPersRoleRole", "Tätigkeit"},
      {3, "lvPersRoleDesc", "Beschreibung"},
      {4, "lvPersRoleId", "Id"}}},
    {"lvFiles lvSrcFiles",
     {{0, "lvFilesName", "Dateiname"},
      {1, "lvFilesCat", "Kategorie"},
      {2, "lvFilesDesc", "Beschreibung"},
      {3, "lvFilesId", "Id"}}},
    {"lvVer",
     {{0, "lvVerVer", "Version"},
      {1, "lvVerDate", "Datum"},
      {2, "lvVerState", "Status"},
      {3, "lvVerDesc", "Beschreibung"},
      {4, "lvVerId", "Id"},
      {5, "lvVerFiles", "Dateien"}}},
    {"lvToDo",
     {{12, "lvToDoIdNumber", "ID-Nummer"}, {13, "lvToDoPrivate", "Inoffiziell"}, {14, "lvToDoFiles", "Dateien"}}},
    {"lvPrjOvrToDo",
     {{12, "lvPrjOvrToDoProjectName", "Projektname"},
      {13, "lvPrjOvrToDoPId", "PId"},
      {14, "lvToDoIdNumber", "ID-Nummer"},
      {15, "lvToDoPrivate", "Inoffiziell"},
      {16, "lvToDoFiles", "Dateien"}}},
    {"lvPrjOvrProjects",
     {{0, "lvPrjOvrProjectsName", "Projektname"},
      {1, "lvPrjOvrProjectsPId", "Id"},
      {2, "lvPrjOvrProjectsTitle", "Produktname"},
      {3, "lvPrjOvrProjectsEdition", "Produktedition"},
      {4, "lvPrjOvrProjectsType", "Produkttyp"},
      {5, "lvPrjOvrProjectsVersion", "Version"},
      {6, "lvPrjOvrProjectsProgLang", "Umgebung"}}},
    {"lvPersons",
     {{0, "lvPersonsName", "Familienname"},
      {1, "lvPersonsFirst", "Vorname"},
      {2, "lvPersonsMiddle", "Mittelname"},
      {3, "lvPersonsAlias", "Alias"},
      {4, "lvPersonsEMail", "E-Mail"},
      {5, "lvPersonsId", "Id"},
      {6, "lvPersonsFiles", "Dateien"}}},
    {"lvCustomers",
     {{0, "lvCustomersRegistrar", "Kundenname"},
      {1, "lvCustomersFirm", "Firma"},
      {2, "lvCustomersDept", "Abteilung"},
      {3, "lvCustomersName", "Familienname"},
      {4, "lvCustomersFirst", "Vorname"},
      {5, "lvCustomersEMail", "E-Mail"},
      {6, "lvCustomersId", "Id"},
      {7, "lvCustomersFiles", "Dateien"}}},
};

// Key and Default are written only on a match, so after a false result they still hold what the
// caller put there.
bool Find(const std::vector<TColumnCaption>& Columns, int Tag, QString& Key, QString& Default)
{
    for (const TColumnCaption& C : Columns) {
        if (C.Tag == Tag) {
            Key = QStringLiteral("Main|") + QLatin1String(C.Key);
            // The defaults contain umlauts stored as UTF-8; reading them as Latin-1 would turn
            // "Priorität" into garbled text. The keys are plain ASCII.
            Default = QString::fromUtf8(C.Default);
            return true;
        }
    }
    return false;
}

} // namespace

// Finds the language key and default title for a column tag. For a to-do list a tag above 11
// misses the shared columns and goes on to the list's own entry; an unknown list or tag gives
// false.
bool ListColumnCaption(const QString& ListName, int Tag, QString& Key, QString& Default)
{
    // Tags 0 to 11 of both to-do lists share their titles.
    if ((ListName == QLatin1String("lvToDo") || ListName == QLatin1String("lvPrjOvrToDo"))
        && Find(ToDoColumns, Tag, Key, Default))
        return true;
    for (const TListCaptions& T : Tables) {
        // Splitting into whole names matters: a plain substring search would find "lvToDo" inside
        // "lvPrjOvrToDo". The first entry that names the list decides, even when it lacks the tag.
        if (QString::fromLatin1(T.Lists).split(QLatin1Char(' ')).contains(ListName))
            return Find(T.Columns, Tag, Key, Default);
    }
    return false;
}

QString ContactMailUrl(const QString& Address, const QString& Subject)
{
    // Subject passes through UrlEncode, but Address is inserted unchanged, so the caller must
    // supply it in a form that fits a mailto link.
    return QStringLiteral("mailto:") + Address + QStringLiteral("?subject=") + UrlEncode(Subject, QString());
}

QString NavPathCaption(const QString& Path)
{
    // One leading backslash is dropped, as it would otherwise become a separator with nothing
    // before it: "\A\B" turns into "A / B".
    QString Caption = Path.startsWith(QLatin1Char('\\')) ? Path.mid(1) : Path;
    Caption.replace(QLatin1Char('\\'), QStringLiteral(" / "));
    return Caption;
}

namespace {

// Name serves twice, as the control's object name and as the language key after "Main|", so
// renaming a control also changes the key it looks up.
struct TControlText {
    const char* Name;
    const char* Default;
};

// An "&" marks the following letter as the menu shortcut. The hints of the tool buttons have none.
const TControlText ControlTexts[] = {
    // main menu
    {"mnuFile", "&Datei"},
    {"mnuFileNewPrj", "Neues &Projekt erstellen"},
    {"mnuFileNewSnippet", "Neuen &Code-Snippet erstellen"},
    {"mnuFileSrcSearch", "Code-Snippets &suchen..."},
    {"mnuFileExit", "&Beenden"},
    {"mnuPlugins", "P&lugins"},
    {"mnuExtras", "&Extras"},
    {"mnuExtrasSettings", "&Einstellungen..."},
    {"mnuExtrasPlugins", "&Plugins verwalten..."},
    {"mnuHelp", "&Hilfe"},
    {"mnuHelpHelp", "&Hilfe anzeigen"},
    {"mnuHelpWebsite", "&Webseite besuchen"},
    {"mnuHelpEMail", "&E-Mail an den Autor"},
    {"mnuHelpDonate", "%s1% &unterstützen"},
    {"mnuHelpInfo", "Ü&ber %s1%"},
    // tool buttons (hints)
    {"tbMainNewProject", "Neues Projekt erstellen"},
    {"tbMainNewSnippet", "Neuen Code-Snippet erstellen"},
    {"tbSrcSearch", "Code-Snippets suchen"},
    {"tbMainSettings", "Einstellungen"},
    {"tbMainHelp", "Hilfe"},
    {"tbMainInfo", "Über %s1%"},
    // navigation menu; its New item takes its text by the branch
    {"pmnuNavNewFolder", "Neuen &Ordner erstellen"},
    {"pmnuNavRename", "&Umbenennen"},
    {"pmnuNavDelete", "&Löschen"},
    // notification-area menu
    {"pmnuTrayShow", "&Anzeigen"},
    {"pmnuTrayExit", "&Beenden"},
    // project pages
    {"tabProduct", "Produkt"},
    {"tabProject", "Projekt"},
    {"tabVersions", "Versionen"},
    {"tabToDo", "ToDo-Liste"},
    {"tabNotes", "Notizen"},
    {"tabChangelog", "Changelog"},
};

// Unlike the tables above, Key is expected here with its "Main|" prefix already in place.
QString Text(const char* Key, const char* Default)
{
    return GetLangText(QLatin1String(Key), QString::fromUtf8(Default));
}

} // namespace

QString MainControlText(const QString& Name, const QString& AppTitle)
{
    for (const TControlText& T : ControlTexts) {
        // AppTitle is passed along for every control, though only texts containing %s1% have a
        // place for it.
        if (Name == QLatin1String(T.Name))
            return GetLangText(QStringLiteral("Main|") + Name, QString::fromUtf8(T.Default), {AppTitle});
    }
    // A control missing from the table gives a null string, so a caller can tell it apart and
    // leave its caption alone.
    return QString();
}

QStringList PersonsSearchFieldTexts()
{
    return {Text("Main|cmbPersonsSearchFieldAll", "Textfelder"), Text("Main|cmbPersonsSearchFieldName", "Name")};
}

// Builds the search box from two fixed entries at positions 0 and 1, followed by six sorted
// fields. The positions of those six depend on the translated texts, so an index from 2 upwards
// does not identify the same field in every language.
QStringList CustomersSearchFieldTexts()
{
    QStringList Fields = {
        Text("Main|cmbCustomersSearchFieldCustRegName", "Kundenname"),
        Text("Main|cmbCustomersSearchFieldCustFirmDept", "Firma / Abteilung"),
        Text("Main|cmbCustomersSearchFieldCustContactName", "Kontaktperson"),
        Text("Main|cmbCustomersSearchFieldCustNo", "Kundennummer"),
        Text("Main|cmbCustomersSearchFieldLicKey", "Lizenzschlüssel"),
        Text("Main|cmbCustomersSearchFieldLicNo", "Lizenznummer"),
    };
    // A sorted box: letter case ignored, the locale's order.
    std::stable_sort(Fields.begin(), Fields.end(), [](const QString& A, const QString& B) {
        // With the German defaults, "Firma / Abteilung" comes first, while "Kundenname", listed
        // first above, moves behind "Kontaktperson". Texts that compare equal keep the order in
        // which they are listed.
        return QString::localeAwareCompare(A.toLower(), B.toLower()) < 0;
    });
    return QStringList{Text("Main|cmbCustomersSearchFieldCust", "Nur Kundendaten"),
                       Text("Main|cmbCustomersSearchFieldCustLic", "Kunden- und Lizenzdaten")}
           + Fields;
}

// The entries are not sorted, so their positions are the same in every language: 0 all, 1 valid, 2
// none, 3 invalid.
QStringList LicenseFilterTexts()
{
    return {Text("Main|cmbCustomersLicFilterAll", "Alle"), Text("Main|cmbCustomersLicFilterValid", "Gültige"),
            Text("Main|cmbCustomersLicFilterNone", "Keine"), Text("Main|cmbCustomersLicFilterInvalid", "Ungültige")};
}

QStringList ChangelogStateTexts(const QString& Use, const std::array<QString, 10>& States)
{
    QStringList Texts{Text("Main|cbChangelogStateAll", "Alle")};
    // "Alle" takes position 0, so the position of an entry equals its state number. States[0] is
    // not read.
    for (int i = 1; i <= 9; ++i)
        Texts << StateCaption(Use, i, States[size_t(i)]);
    return Texts;
}

// Guards an index read from storage against a box that now has fewer entries: 7 with four entries
// gives 0. An empty box gives -1, which Qt's combo boxes treat as no selection.
int StoredIndexOrFirst(int Index, int Count)
{
    if (Index >= 0 && Index < Count)
        return Index;
    return Count > 0 ? 0 : -1;
}

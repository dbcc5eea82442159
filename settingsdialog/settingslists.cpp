/*
 * Ties each position of the list choice to a string list in the settings record and converts such
 * a list to editor text and back. One constant table describes the text fields;
 * SettingsListEditors hands it out as a view, and ListChoiceText takes its captions from the same
 * rows. No state is kept here: the record is passed to a row's Field function, which returns a
 * pointer into it for reading or writing.
 */
#include "settingsdialog/settingslists.h"

#include "core/strutils.h"

namespace {

// A lambda without captures converts to the plain function pointer in Field, so the table stays
// constant while the record is chosen at the call.
#define LIST(Expr) [](TSettings& S) -> QStringList* { return &S.Expr; }

// The row order counts, not the number at the end of the key; a row added before row 9 also shifts
// the ListChoice constants.
const TSettingsListEditor Editors[] = {
    {"Settings|cbDescription1", "Produkt / Produkttyp", "txtProdType", LIST(ProductTypeList), 4096},
    {"Settings|cbDescription2", "Produkt / Sprachen", "txtProdLang", LIST(LanguageList), 4096},
    {"Settings|cbDescription3", "Projekt / Dateien / Kategorie", "txtPrjFilesCategory", LIST(Files.CategoryList), 4096},
    {"Settings|cbDescription4", "Projekt / Umgebung", "txtPrjLang", LIST(ProgrammingLanguageList), 4096},
    {"Settings|cbDescription5", "Projekt / Personen / T\xC3\xA4tigkeit", "txtPrjPersRole", LIST(PersRole.RoleList), 4096},
    {"Settings|cbDescription6", "ToDo / Entragstyp", "txtToDoType", LIST(ToDo.ChangeTypeList), 4096},
    {"Settings|cbDescription7", "ToDo / Entwickler", "txtToDoAssignedTo", LIST(ToDo.AssignedToList), 4096},
    {"Settings|cbDescription8", "ToDo / Gemeldet von", "txtToDoAssignedBy", LIST(ToDo.AssignedByList), 4096},
    {"Settings|cbDescription9", "ToDo / Kategorie", "txtToDoCategory", LIST(ToDo.CategoryList), 0},
    {"Settings|cbDescription12", "Versionen / Status", "txtVerState", LIST(Version.StateList), 4096},
    {"Settings|cbDescription13", "Benutzerdef. Infos (Vorgabe)", "txtPreDefInfo", LIST(PreDefInfoList), 0},
    {"Settings|cbDescription14", "Personen / Prefix", "txtPrefix", LIST(Persons.PrefixList), 0},
    {"Settings|cbDescription15", "Personen / Suffix", "txtSuffix", LIST(Persons.SuffixList), 0},
    {"Settings|cbDescription16", "Personen / L\xC3\xA4nder", "txtState", LIST(Persons.StateList), 0},
    {"Settings|cbDescription22", "Personen / Bundesl\xC3\xA4nder", "txtCountry", LIST(Persons.CountryList), 0},
    {"Settings|cbDescription17", "Lizenzen / Lizenztyp", "txtLicType", LIST(Licenses.TypeList), 0},
    {"Settings|cbDescription18", "Lizenzen / Lizenzmodell", "txtLicModel", LIST(Licenses.ModelList), 0},
    {"Settings|cbDescription19", "Lizenzen / Produkt", "txtLicProd", LIST(Licenses.ProdList), 0},
    {"Settings|cbDescription21", "Lizenzen / Zusatz", "txtLicAddInfo", LIST(Licenses.AddInfoList), 0},
    {"Settings|cbDescription20", "Code-Snippets / Autor", "txtSrcAuthor", LIST(AuthorList), 4096},
};

#undef LIST

} // namespace

std::span<const TSettingsListEditor> SettingsListEditors()
{
    return Editors;
}

void ListChoiceText(int Index, const char*& LangKey, const char*& Default)
{
    if (Index == ListChoicePriorities) {
        LangKey = "Settings|cbDescription10";
        Default = "ToDo / Priorit\xC3\xA4t";
        return;
    }
    if (Index == ListChoiceStates) {
        LangKey = "Settings|cbDescription11";
        Default = "ToDo / Status";
        return;
    }
    // The two list views sit between the text fields in the choice.
    const int Row = Index < ListChoicePriorities ? Index : Index - 2;
    // Choice 8 reads row 8, choice 11 reads row 9 and choice 21 reads row 19, the last. Index is
    // not checked here, so it must lie in 0..21.
    LangKey = Editors[Row].LangKey;
    Default = Editors[Row].Default;
}

QString ListToEditorText(const QStringList& List, bool ChangeTypes)
{
    QString Text = List.join(QLatin1Char('\n'));
    // Done before trimming, so a TAB at the very start or end of the text becomes a visible bar
    // and survives TrimText.
    if (ChangeTypes)
        Text.replace(QLatin1Char('\t'), QLatin1Char('|'));
    return TrimText(Text);
}

QStringList EditorTextToList(const QString& Text, bool ChangeTypes)
{
    QStringList Result;
    for (QString Line : SplitLines(Text)) {
        if (ChangeTypes) {
            const qsizetype Bar = Line.indexOf(QLatin1Char('|'));
            if (Bar >= 0)
                Line[Bar] = QLatin1Char('\t');
        }
        // Trimming follows the replacement: "F|" is stored as "F", and a line holding just "|"
        // comes out empty and is dropped.
        Line = TrimText(Line);
        if (!Line.isEmpty())
            Result.append(Line);
    }
    return Result;
}

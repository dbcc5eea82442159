/*
 * Shows the program's modal dialogs through Qt behind a replaceable interface, translating its own
 * buttons, icons, colours and filter texts to Qt's and back. Callers go through Prompts(), which
 * gives the installed object or a shared Qt one. For saving, DialogFilter builds the filter text,
 * SaveFileNameAndFilter reports the entry chosen from it, and WithFilterExtension completes the
 * name from that entry, so all three depend on the same "Description (patterns)" form. A cancelled
 * input, font or colour dialog leaves the caller's value as it was.
 */
#include "platform/prompts.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QRegularExpression>

namespace {

// Null stands for the Qt dialogs. Only the pointer is kept, so an installed object must stay alive
// until another one replaces it.
TPrompts* Installed = nullptr;

TQtPrompts& QtPrompts()
{
    static TQtPrompts P;
    return P;
}

// Has to stay the mirror image of FromQt: a result known only here would show its button, but a
// click on it would come back as None.
QMessageBox::StandardButton ToQt(TMsgResult R)
{
    switch (R) {
    case TMsgResult::Ok: return QMessageBox::Ok;
    case TMsgResult::Cancel: return QMessageBox::Cancel;
    case TMsgResult::Yes: return QMessageBox::Yes;
    case TMsgResult::No: return QMessageBox::No;
    case TMsgResult::Retry: return QMessageBox::Retry;
    case TMsgResult::Abort: return QMessageBox::Abort;
    case TMsgResult::Ignore: return QMessageBox::Ignore;
    case TMsgResult::None: break;
    }
    return QMessageBox::NoButton;
}

TMsgResult FromQt(QMessageBox::StandardButton B)
{
    switch (B) {
    case QMessageBox::Ok: return TMsgResult::Ok;
    case QMessageBox::Cancel: return TMsgResult::Cancel;
    case QMessageBox::Yes: return TMsgResult::Yes;
    case QMessageBox::No: return TMsgResult::No;
    case QMessageBox::Retry: return TMsgResult::Retry;
    case QMessageBox::Abort: return TMsgResult::Abort;
    case QMessageBox::Ignore: return TMsgResult::Ignore;
    // Also takes NoButton, which is what a box without a clicked button gives.
    default: return TMsgResult::None;
    }
}

// The buttons of a set, in the order they appear.
QList<TMsgResult> ButtonsOf(TMsgButtons Buttons)
{
    switch (Buttons) {
    case TMsgButtons::Ok: return {TMsgResult::Ok};
    case TMsgButtons::OkCancel: return {TMsgResult::Ok, TMsgResult::Cancel};
    case TMsgButtons::YesNo: return {TMsgResult::Yes, TMsgResult::No};
    case TMsgButtons::YesNoCancel: return {TMsgResult::Yes, TMsgResult::No, TMsgResult::Cancel};
    case TMsgButtons::RetryCancel: return {TMsgResult::Retry, TMsgResult::Cancel};
    case TMsgButtons::AbortRetryIgnore: return {TMsgResult::Abort, TMsgResult::Retry, TMsgResult::Ignore};
    }
    // Reached only with a value outside the enum; it keeps the list non-empty, which MessageBox
    // relies on when it calls first().
    return {TMsgResult::Ok};
}

QMessageBox::Icon ToQt(TMsgIcon Icon)
{
    switch (Icon) {
    case TMsgIcon::None: return QMessageBox::NoIcon;
    case TMsgIcon::Information: return QMessageBox::Information;
    case TMsgIcon::Warning: return QMessageBox::Warning;
    case TMsgIcon::Error: return QMessageBox::Critical;
    case TMsgIcon::Question: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// Turns the ";" list into Qt's blank-separated one: "*.txt; *.*;" becomes "*.txt *".
QString ConvertPatterns(const QString& Patterns)
{
    QStringList Out;
    for (QString P : Patterns.split(u';', Qt::SkipEmptyParts)) {
        // Trimmed before the comparison, so that " *.*" after a separator is recognised too.
        P = P.trimmed();
        if (P.isEmpty())
            continue;
        if (P == u"*.*")
            P = QStringLiteral("*");
        Out.append(P);
    }
    // A list with no usable pattern shows all files.
    if (Out.isEmpty())
        Out.append(QStringLiteral("*"));
    return Out.join(u' ');
}

} // namespace

TPrompts& Prompts()
{
    return Installed ? *Installed : QtPrompts();
}

TPrompts* SetPrompts(TPrompts* P)
{
    TPrompts* Previous = Installed;
    Installed = P;
    return Previous;
}

QString DialogFilter(const QString& PipeFilter)
{
    // Matches one group without inner parentheses at the very end: "Text (*.txt)" becomes "Text",
    // while "Notes (old) files" stays whole.
    static const QRegularExpression TrailingPatterns(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    const QStringList Parts = PipeFilter.split(u'|');
    QStringList Filters;
    // Steps through whole pairs, so a last part without a partner is ignored, such as the empty
    // one after a closing "|". "Text|*.txt|All|*.*" gives "Text (*.txt);;All (*)".
    for (qsizetype I = 0; I + 1 < Parts.size(); I += 2) {
        QString Description = Parts[I];
        Description.remove(TrailingPatterns);
        Description = Description.trimmed();
        const QString Patterns = ConvertPatterns(Parts[I + 1]);
        // Without a description the patterns stand alone, without parentheses; WithFilterExtension
        // then finds no extension in that entry.
        Filters.append(Description.isEmpty() ? Patterns : Description + QStringLiteral(" (") + Patterns + u')');
    }
    return Filters.join(QStringLiteral(";;"));
}

TMsgResult TQtPrompts::MessageBox(QWidget* Parent, const QString& Text, const QString& Caption,
                                  TMsgIcon Icon, TMsgButtons Buttons, TMsgResult Default)
{
    QMessageBox Box(Parent);
    Box.setWindowTitle(Caption);
    // Message texts often carry user data (names, paths): never rich text.
    Box.setTextFormat(Qt::PlainText);
    Box.setText(Text);
    Box.setIcon(ToQt(Icon));
    const QList<TMsgResult> Set = ButtonsOf(Buttons);
    QMessageBox::StandardButtons QtButtons;
    for (TMsgResult R : Set)
        QtButtons |= ToQt(R);
    Box.setStandardButtons(QtButtons);
    // A default outside the set, None included, falls back to the first button: Ok asked for with
    // YesNo selects Yes.
    const TMsgResult Def = Set.contains(Default) ? Default : Set.first();
    Box.setDefaultButton(ToQt(Def));
    Box.exec();
    const TMsgResult Result = FromQt(Box.standardButton(Box.clickedButton()));
    // A box closed without a button counts as Cancel where the set has one; with other sets the
    // caller gets None.
    if (Result == TMsgResult::None && Set.contains(TMsgResult::Cancel))
        return TMsgResult::Cancel;
    return Result;
}

bool TQtPrompts::InputQuery(QWidget* Parent, const QString& Caption, const QString& Prompt,
                            QString& Value)
{
    QInputDialog Dlg(Parent);
    Dlg.setInputMode(QInputDialog::TextInput);
    Dlg.setWindowTitle(Caption);
    Dlg.setLabelText(Prompt);
    Dlg.setTextValue(Value);
    // A QLabel guesses the format by default and would render a prompt that looks like HTML.
    // findChildren sees only existing labels, so this comes after the setters.
    for (QLabel* L : Dlg.findChildren<QLabel*>())
        L->setTextFormat(Qt::PlainText);
    if (Dlg.exec() != QDialog::Accepted)
        return false;
    Value = Dlg.textValue();
    return true;
}

QString TQtPrompts::OpenFileName(QWidget* Parent, const QString& Title, const QString& Dir,
                                 const QString& Filter)
{
    return QFileDialog::getOpenFileName(Parent, Title, Dir, Filter);
}

QStringList TQtPrompts::OpenFileNames(QWidget* Parent, const QString& Title, const QString& Dir,
                                      const QString& Filter)
{
    return QFileDialog::getOpenFileNames(Parent, Title, Dir, Filter);
}

QString TQtPrompts::SaveFileName(QWidget* Parent, const QString& Title, const QString& Dir,
                                 const QString& Filter)
{
    return QFileDialog::getSaveFileName(Parent, Title, Dir, Filter);
}

QString TQtPrompts::SaveFileNameAndFilter(QWidget* Parent, const QString& Title, const QString& Dir,
                                          const QString& Filter, QString& SelectedFilter)
{
    QString Chosen;
    // Chosen goes in empty, so no filter is preselected and the caller's old SelectedFilter has no
    // influence on the dialog.
    const QString FileName = QFileDialog::getSaveFileName(Parent, Title, Dir, Filter, &Chosen);
    // Set even after a cancel; when the dialog reports no filter, the text before the first ";;"
    // is used.
    SelectedFilter = Chosen.isEmpty() ? Filter.section(QStringLiteral(";;"), 0, 0) : Chosen;
    return FileName;
}

// The fallback for implementations that do not override it: the name comes from their own
// SaveFileName. SelectedFilter is written before Filter is passed on, so the two must not be the
// same string.
QString TPrompts::SaveFileNameAndFilter(QWidget* Parent, const QString& Title, const QString& Dir,
                                        const QString& Filter, QString& SelectedFilter)
{
    SelectedFilter = Filter.section(QStringLiteral(";;"), 0, 0);
    return SaveFileName(Parent, Title, Dir, Filter);
}

QString WithFilterExtension(const QString& FileName, const QString& SelectedFilter)
{
    // Only the text after the last dot of the last path part counts: "notes.v2" already has an
    // extension, "dir.d/out" has none.
    if (FileName.isEmpty() || FileName.endsWith(u'.') || !QFileInfo(FileName).suffix().isEmpty())
        return FileName;
    // The first pattern in the parentheses, "*.txt" in "Text (*.txt *.text)".
    static const QRegularExpression FirstPattern(QStringLiteral("\\(\\s*\\*\\.([^\\s;()*?]+)"));
    // The pattern must come first after the parenthesis. "(*.tar.gz)" yields "tar.gz"; "(*)" has
    // no dot and matches nothing.
    const QRegularExpressionMatch M = FirstPattern.match(SelectedFilter);
    return M.hasMatch() ? FileName + u'.' + M.captured(1) : FileName;
}

QString TQtPrompts::BrowseForFolder(QWidget* Parent, const QString& Title, const QString& InitialDir)
{
    QString Folder = QFileDialog::getExistingDirectory(Parent, Title, InitialDir,
                                                       QFileDialog::ShowDirsOnly);
    // The length test preserves the root "/" and lets an empty, cancelled result through;
    // "/data//" becomes "/data".
    while (Folder.size() > 1 && Folder.endsWith(u'/'))
        Folder.chop(1);
    return Folder;
}

bool TQtPrompts::ChooseFont(QWidget* Parent, QFont& Font)
{
    bool Ok = false;
    // After a cancel getFont still returns a font, so only Ok tells whether the user confirmed.
    const QFont Chosen = QFontDialog::getFont(&Ok, Font, Parent);
    if (Ok)
        Font = Chosen;
    return Ok;
}

bool TQtPrompts::ChooseColor(QWidget* Parent, TColor& Color)
{
    // "No colour" and "default colour" have no value to preset the dialog with.
    QColor Initial = ColorToQColor(Color);
    if (!Initial.isValid() || Initial.alpha() == 0)
        Initial = Qt::white;
    const QColor Chosen = QColorDialog::getColor(Initial, Parent);
    // An invalid colour is how getColor reports a cancel.
    if (!Chosen.isValid())
        return false;
    // Confirming replaces a special colour with an ordinary one, even when the preset white was
    // left as it was.
    Color = QColorToColor(Chosen);
    return true;
}

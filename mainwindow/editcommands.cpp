/*
 * Holds the steps that editor commands have in common: turning a selected text into a target,
 * asking for files and showing messages. SelectionTarget prepares the text, and IsAddressTarget
 * then tells an address from other targets.
 */
#include "mainwindow/editcommands.h"

#include "core/fileutils.h"
#include "core/language.h"
#include "platform/prompts.h"

#include <QFileInfo>

QString SelectionTarget(QString Text)
{
    if (Text.startsWith(QLatin1Char('<')))
        Text.remove(0, 1);
    if (Text.endsWith(QLatin1Char('>')))
        Text.chop(1);
    // The brackets are gone by now, so "<a@b>" becomes "mailto:a@b", while a text that already has
    // the prefix in any case keeps it.
    if (!Text.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive) && Text.contains(QLatin1Char('@')))
        Text.prepend(QLatin1String("mailto:"));
    return ExpandPathMacros(Text, true);
}

bool IsAddressTarget(const QString& Target)
{
    return Target.contains(QLatin1String("://")) || Target.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive);
}

void ShowSelectionNotExecuted(QWidget* Parent)
{
    Prompts().MessageBox(Parent, Lang("Main|MsgNoSelExecText", "Die Auswahl konnte nicht ausgeführt werden."),
                         Lang("Main|MsgNoSelExecTitle", "Auswahl ausführen"), TMsgIcon::None, TMsgButtons::Ok);
}

QString AskExistingFileToRead(QWidget* Parent, const QString& Title, const QString& Dir, const QString& Filter)
{
    const QString File = Prompts().OpenFileName(Parent, Title, Dir, Filter);
    // Cancelling, a folder and a missing file all give an empty string, so the caller needs one
    // test only.
    return !File.isEmpty() && QFileInfo(File).isFile() ? File : QString();
}

QString AskFileNameToWrite(QWidget* Parent, const QString& Title, const QString& Dir, const QString& Filter)
{
    QString Chosen;
    const QString File = Prompts().SaveFileNameAndFilter(Parent, Title, Dir, Filter, Chosen);
    // The filter picked in the dialog comes back in Chosen, as the extension depends on it.
    return WithFilterExtension(File, Chosen);
}

bool AskRemoveFormatting(QWidget* Parent)
{
    // Any answer other than Yes leaves the formatting alone.
    return Prompts().MessageBox(Parent, Lang("Main|MsgNotePlainText", "Möchten Sie die Formatierung entfernen?"),
                                Lang("Main|MsgNotePlainTitle", "Formatierung entfernen"), TMsgIcon::Question,
                                TMsgButtons::YesNo)
        == TMsgResult::Yes;
}

void ShowWriteErrorMessage(QWidget* Parent)
{
    Prompts().MessageBox(Parent, Lang("General|MsgWriteErrorText", "Beim Schreiben der Daten ist ein Fehler aufgetreten!"),
                         Lang("General|MsgWriteErrorTitle", "Fehler beim Schreiben der Daten"), TMsgIcon::Error,
                         TMsgButtons::Ok);
}

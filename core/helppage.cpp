/*
 * Asks the platform shell to open the page and, if that fails, shows a message box through the
 * prompt service before reporting the failure to the caller.
 */
#include "core/helppage.h"

#include "core/language.h"
#include "platform/prompts.h"
#include "platform/shell.h"

bool ShowHelpPage(QWidget* Owner, const QString& Page)
{
    if (Shell().OpenHelpPage(Page))
        return true;
    // The one-element list fills %s1% with the file name.
    Prompts().MessageBox(Owner,
                         GetLangText(QStringLiteral("General|MsgNoHelpText"),
                                     QStringLiteral("Die Hilfeseite \"%s1%\" konnte nicht geöffnet werden!"),
                                     {Shell().HelpPageFile(Page)}),
                         GetLangText(QStringLiteral("General|MsgNoHelpTitle"), QStringLiteral("Hilfedatei nicht gefunden")),
                         TMsgIcon::None, TMsgButtons::Ok);
    return false;
}

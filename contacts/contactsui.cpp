#include "contacts/contactsui.h"

#include "core/language.h"
#include "core/sqlitedb.h"
#include "platform/prompts.h"
#include "platform/shell.h"

#include <QUrl>

#include <exception>

void RunContactsGuarded(QWidget* Owner, const std::function<void()>& Handler)
{
    QString message;
    try {
        Handler();
        return;
    } catch (const ESQLiteException& e) {
        message = e.Message();
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        message = QStringLiteral("Unknown error");
    }
    Prompts().MessageBox(Owner, message, QStringLiteral("Error"), TMsgIcon::Error, TMsgButtons::Ok);
}

void OpenMailTo(QWidget* Owner, const QString& Address)
{
    const QString address = Address.trimmed();
    if (address.isEmpty())
        return;
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address, QUrl::DecodedMode);
    if (!url.isValid() || !url.query().isEmpty() || !Shell().OpenUrl(url))
        Prompts().MessageBox(Owner, Lang("General|MsgNoStdMailerText", "Ihr Standard-Mailclient konnte nicht geöffnet werden!"),
                             Lang("General|MsgNoStdMailerTitle", "Kein Standard-Mailclient gefunden"), TMsgIcon::Error,
                             TMsgButtons::Ok);
}

void ShowContactsWriteError(QWidget* Owner)
{
    Prompts().MessageBox(Owner, Lang("General|MsgWriteErrorText", "Beim Schreiben der Daten ist ein Fehler aufgetreten!"),
                         Lang("General|MsgWriteErrorTitle", "Fehler beim Schreiben der Daten"), TMsgIcon::Error,
                         TMsgButtons::Ok);
}

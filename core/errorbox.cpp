/*
 * Turns an exception from a handler into an error box; the message text is copied first, so the
 * box opens only after recovery has finished.
 */
#include "core/errorbox.h"

#include "core/sqlitedb.h"
#include "platform/prompts.h"

#include <exception>

bool RunShowingErrors(QWidget* Owner, const std::function<void()>& Handler, const std::function<void()>& Recover,
                      const QString& Caption)
{
    QString message;
    try {
        Handler();
        return true;
    } catch (const ESQLiteException& e) {
        message = e.Message();
    } catch (const std::exception& e) {
        message = QString::fromUtf8(e.what());
    } catch (...) {
        // Thrown values outside both caught types carry no text that could be read.
        message = QStringLiteral("Unknown error");
    }
    if (Recover) {
        try {
            Recover();
        } catch (...) {
        }
    }
    Prompts().MessageBox(Owner, message, Caption, TMsgIcon::Error, TMsgButtons::Ok);
    return false;
}

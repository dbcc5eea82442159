/*
 * Checks the attachment, packs one mail into a message and passes it to the installed sender, or
 * to a shared desktop sender when none is installed. The desktop sender starts a child process,
 * waits for a limited time and turns its exit code into an error text. An empty text means success
 * all the way back to the caller.
 */
#include "platform/mailer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace {

TMailSender* Installed = nullptr;

TXdgEmailSender& DesktopSender()
{
    // Built on first use with the default program and timeout, and shared by later calls.
    static TXdgEmailSender S;
    return S;
}

const char* const TextUnspecified = "One or more unspecified errors occurred!";
const char* const TextNotFound = "The specified attachment was not found!";
const char* const TextCannotOpen = "The specified attachment could not be open!";

} // namespace

QStringList XdgEmailArguments(const TMailMessage& Message)
{
    QStringList Args;
    // Qt passes arguments as UTF-8; tell xdg-email so it does not convert them.
    Args << QStringLiteral("--utf8");
    // Option and value are separate list entries and no shell is involved, so quotes and line
    // breaks in the text need no escaping.
    Args << QStringLiteral("--subject") << Message.Subject;
    Args << QStringLiteral("--body") << Message.Body;
    Args << QStringLiteral("--attach") << QFileInfo(Message.AttachmentFile).absoluteFilePath();
    const QString Recipient = Message.Recipient.trimmed();
    // The "@" stays readable and the rest is encoded: " a b@c " gives "mailto:a%20b@c". The
    // encoded text is pure ASCII, so the Latin-1 conversion loses nothing.
    if (!Recipient.isEmpty())
        Args << QStringLiteral("mailto:")
                    + QString::fromLatin1(QUrl::toPercentEncoding(Recipient, QByteArrayLiteral("@")));
    return Args;
}

QString XdgEmailErrorText(int ExitCode)
{
    switch (ExitCode) {
    case 0: return QString();
    case 2: return QString::fromLatin1(TextNotFound);
    case 5: return QString::fromLatin1(TextCannotOpen);
    default: return QString::fromLatin1(TextUnspecified);
    }
}

TXdgEmailSender::TXdgEmailSender(const QString& Program, int TimeoutMs)
    : m_Program(Program), m_TimeoutMs(TimeoutMs)
{
}

QString TXdgEmailSender::Send(const TMailMessage& Message)
{
    // On the heap because it may have to outlive this call: destroying a QProcess kills a child
    // that is still running.
    auto* Proc = new QProcess;
    Proc->setProgram(m_Program);
    Proc->setArguments(XdgEmailArguments(Message));
    // Its messages go to our error output; nothing is read from it.
    Proc->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    Proc->setStandardOutputFile(QProcess::nullDevice());
    Proc->start();
    if (!Proc->waitForStarted()) {
        delete Proc;
        return QString::fromLatin1(TextUnspecified);
    }
    if (!Proc->waitForFinished(m_TimeoutMs)) {
        // Still running: the mail program holds it while its composer is
        // open. Leave it running and free the object when it ends.
        if (QCoreApplication::instance())
            Proc->setParent(QCoreApplication::instance());
        // The deletion needs a running event loop; if the application object goes first, it
        // deletes Proc as its child.
        QObject::connect(Proc, &QProcess::finished, Proc, &QObject::deleteLater);
        return QString();
    }
    // Both results must be read before the delete, and the exit code means something only after a
    // normal exit.
    const bool Crashed = Proc->exitStatus() != QProcess::NormalExit;
    const int Code = Proc->exitCode();
    delete Proc;
    if (Crashed)
        return QString::fromLatin1(TextUnspecified);
    return XdgEmailErrorText(Code);
}

TMailSender& MailSender()
{
    return Installed ? *Installed : DesktopSender();
}

TMailSender* SetMailSender(TMailSender* S)
{
    TMailSender* Previous = Installed;
    Installed = S;
    return Previous;
}

void SendMapiMail(const QString& AttachmentFile, const QString& Subject, const QString& Body,
                  QString& ErrorText, bool NoDialog, const QString& Recipient)
{
    ErrorText.clear();
    // A folder of that name also counts as not found, while a symbolic link to a file is accepted.
    if (!QFileInfo(AttachmentFile).isFile()) {
        ErrorText = QStringLiteral("File \"") + AttachmentFile + QStringLiteral("\" not found!");
        return;
    }
    TMailMessage Message;
    Message.AttachmentFile = QFileInfo(AttachmentFile).absoluteFilePath();
    Message.Subject = Subject;
    Message.Body = Body;
    Message.Recipient = Recipient;
    Message.NoDialog = NoDialog;
    ErrorText = MailSender().Send(Message);
}

#pragma once
// Handing one mail with one attachment to the user's mail program.
//
// The message goes to an injectable TMailSender. The desktop sender runs
// "xdg-email" (from xdg-utils) with an argument list, which opens the
// user's mail composer filled in with recipient, subject, body and
// attachment; the user sends it from there. xdg-email always shows the
// composer, so a request to send without the dialog (NoDialog) cannot be
// honoured: the composer opens in every case.
//
// xdg-email exit codes and the error texts they give:
//   0  success                                  -> no error text
//   1  error in the command line                -> "One or more unspecified errors occurred!"
//   2  one of the files passed does not exist   -> "The specified attachment was not found!"
//   3  a required tool was not found            -> "One or more unspecified errors occurred!"
//   4  the action failed                        -> "One or more unspecified errors occurred!"
//   5  no permission to read one of the files   -> "The specified attachment could not be open!"
//   any other code, a crash, or xdg-email not starting at all
//                                               -> "One or more unspecified errors occurred!"

#include <QString>
#include <QStringList>

struct TMailMessage {
    QString AttachmentFile;   // absolute path of an existing file
    QString Subject;
    QString Body;
    QString Recipient;        // address text as entered; may be empty
    bool NoDialog = false;    // send without the composer, where the sender can
};

class TMailSender {
public:
    virtual ~TMailSender() = default;
    // Hands the message over; returns an error text, empty on success.
    virtual QString Send(const TMailMessage& Message) = 0;
};

// The desktop sender: "xdg-email" with the arguments of XdgEmailArguments.
class TXdgEmailSender : public TMailSender {
public:
    // Program: the xdg-email to run (a name is looked up in PATH).
    // TimeoutMs: how long to wait for it to report its result. Some mail
    // programs keep xdg-email running until their composer closes; after the
    // timeout the message counts as handed over and the process is left to
    // finish on its own.
    explicit TXdgEmailSender(const QString& Program = QStringLiteral("xdg-email"),
                             int TimeoutMs = 10000);
    QString Send(const TMailMessage& Message) override;

private:
    QString m_Program;
    int m_TimeoutMs;
};

// The argument list for xdg-email: "--utf8", "--subject" S, "--body" B,
// "--attach" F, then the recipient as a percent-encoded "mailto:" address
// (left out when empty), so no argument can be taken for an option.
QStringList XdgEmailArguments(const TMailMessage& Message);
// The error text for an xdg-email exit code (see the table above).
QString XdgEmailErrorText(int ExitCode);

// The sender in use (the desktop unless replaced).
TMailSender& MailSender();
// Installs another sender (not owned); nullptr restores the desktop one.
// Returns the sender installed before (nullptr for the desktop).
TMailSender* SetMailSender(TMailSender* S);

// Sends one mail with AttachmentFile attached. When the file does not exist,
// ErrorText is "File "<AttachmentFile>" not found!" and nothing is sent.
// Otherwise ErrorText is the sender's result: empty on success.
void SendMapiMail(const QString& AttachmentFile, const QString& Subject, const QString& Body,
                  QString& ErrorText, bool NoDialog, const QString& Recipient);

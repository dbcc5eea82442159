// Sending a mail: the attachment check, the hand-over to the installed
// sender, and the xdg-email sender's argument list and exit codes (run
// against a stand-in program that records its arguments).
#include "platform/mailer.h"

#include "common/recordingshell.h"
#include "common/testutil.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// Follows a mail from SendMapiMail, which checks that the attachment is a file and passes a
// message to the installed sender, down to TXdgEmailSender, which runs a program and turns its
// exit code into an error text. An empty error text means success at both levels. The first tests
// install a recording sender for a scope; the later ones run a shell script that stores its
// arguments in Dir, where ReceivedArgs reads them after Send has returned.
class MailTest : public ::testing::Test {
protected:
    hvmtest::TempDir Dir;
    QString Attachment = Dir.File("Confirmation.txt");
    void SetUp() override { ASSERT_TRUE(hvmtest::WriteAll(Attachment, "licence text")); }

    // A stand-in for xdg-email that stores its arguments, NUL-separated, in
    // "args" and ends with ExitCode after sleeping Seconds.
    QString FakeXdgEmail(int ExitCode, int Seconds = 0)
    {
        // The path is the same on each call, so a later call in one test replaces the earlier
        // script.
        const QString Script = Dir.File("fake-xdg-email");
        // The first command empties "args", so a run does not add to an older list. NUL works as
        // separator because no program argument can contain it, while line breaks and quotes may
        // occur.
        const QByteArray Text = "#!/bin/sh\n"
                                ": > '" + Dir.File("args").toUtf8() + "'\n"
                                "for a in \"$@\"; do printf '%s\\0' \"$a\" >> '" + Dir.File("args").toUtf8() + "'; done\n"
                                "sleep " + QByteArray::number(Seconds) + "\n"
                                "exit " + QByteArray::number(ExitCode) + "\n";
        // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
        EXPECT_TRUE(hvmtest::WriteAll(Script, Text));
        // The script is started as a program of its own, which needs the execute permission.
        QFile::setPermissions(Script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return Script;
    }
    QStringList ReceivedArgs() const
    {
        QByteArray Data = hvmtest::ReadAll(Dir.File("args"));
        QStringList Out;
        // Each argument ends in NUL, so "a", NUL, "b", NUL splits into "a", "b" and an empty
        // piece, which is dropped below.
        for (const QByteArray& A : Data.split('\0'))
            Out.append(QString::fromUtf8(A));
        if (!Out.isEmpty())
            Out.removeLast();    // after the last NUL
        return Out;
    }
};

TEST_F(MailTest, MissingAttachmentSendsNothing)
{
    TRecordingMailSender Sender;
    TMailSenderInstaller Use(Sender);
    // The old text shows that the call really sets Error and does not just leave it alone.
    QString Error = "stale";
    const QString Missing = Dir.File("nope.txt");
    SendMapiMail(Missing, "Subject", "Body", Error, false, "a@example.org");
    EXPECT_EQ(Error, "File \"" + Missing + "\" not found!");
    EXPECT_TRUE(Sender.Sent().isEmpty());
    // A folder is no attachment either.
    SendMapiMail(Dir.Path(), "Subject", "Body", Error, false, "a@example.org");
    EXPECT_EQ(Error, "File \"" + Dir.Path() + "\" not found!");
    EXPECT_TRUE(Sender.Sent().isEmpty());
}

TEST_F(MailTest, MessageGoesToTheInstalledSender)
{
    TRecordingMailSender Sender;
    {
        // The inner scope ends the installer while Sender still exists, so the check after it sees
        // the restored sender.
        TMailSenderInstaller Use(Sender);
        QString Error = "stale";
        SendMapiMail(Attachment, "Licence 42", "Line 1\r\nLine 2", Error, true, "Ann <ann@example.org>");
        EXPECT_EQ(Error, QString());
        ASSERT_EQ(Sender.Sent().size(), 1);
        const TMailMessage& M = Sender.Sent().first();
        EXPECT_EQ(M.AttachmentFile, Attachment);
        EXPECT_EQ(M.Subject, "Licence 42");
        EXPECT_EQ(M.Body, "Line 1\r\nLine 2");
        EXPECT_EQ(M.Recipient, "Ann <ann@example.org>");
        EXPECT_TRUE(M.NoDialog);

        // The sender's own text must reach the caller unchanged.
        Sender.SetResult("The user canceled one of the dialog boxes!");
        SendMapiMail(Attachment, "S", "B", Error, false, "x@example.org");
        EXPECT_EQ(Error, "The user canceled one of the dialog boxes!");
        EXPECT_FALSE(Sender.Sent().last().NoDialog);
    }
    EXPECT_NE(&MailSender(), &Sender);    // the installer put the desktop sender back
}

TEST_F(MailTest, XdgEmailArgumentList)
{
    TMailMessage M;
    M.AttachmentFile = Attachment;
    // Subject and body look like options and shell syntax; each must stay one list element behind
    // its own option.
    M.Subject = "-s $(id)";
    M.Body = "Hello\r\n--attach /etc/passwd";
    M.Recipient = "Ann Smith <ann@example.org>, -x&y=z";
    // In the recipient a blank becomes %20, "<" becomes %3C, "&" becomes %26 and "=" becomes %3D,
    // while "@" stays. The prefix also keeps a recipient from being taken for an option.
    EXPECT_EQ(XdgEmailArguments(M),
              QStringList({"--utf8", "--subject", "-s $(id)", "--body", "Hello\r\n--attach /etc/passwd",
                           "--attach", Attachment,
                           "mailto:Ann%20Smith%20%3Cann@example.org%3E%2C%20-x%26y%3Dz"}));
    M.Recipient = "  ";
    // Seven are left: --utf8 and the three pairs for subject, body and attachment.
    EXPECT_EQ(XdgEmailArguments(M).size(), 7);    // no address: the composer asks for one
    EXPECT_FALSE(XdgEmailArguments(M).last().startsWith("mailto:"));
}

TEST_F(MailTest, XdgEmailExitCodesGiveErrorTexts)
{
    // Codes 2 and 5 have texts of their own; the other nonzero codes listed, even 77, share the
    // general one.
    const struct {
        int Code;
        const char* Text;
    } Cases[] = {
        {0, ""},
        {1, "One or more unspecified errors occurred!"},
        {2, "The specified attachment was not found!"},
        {3, "One or more unspecified errors occurred!"},
        {4, "One or more unspecified errors occurred!"},
        {5, "The specified attachment could not be open!"},
        {77, "One or more unspecified errors occurred!"},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(XdgEmailErrorText(C.Code), QString::fromUtf8(C.Text)) << C.Code;
}

TEST_F(MailTest, XdgEmailSenderRunsTheProgramWithoutAShell)
{
    TXdgEmailSender Sender(FakeXdgEmail(0));
    TMailMessage M;
    M.AttachmentFile = Attachment;
    // If a shell expanded the subject, either form of touch would create the file "pwned", which
    // is looked for at the end.
    M.Subject = "$(touch " + Dir.File("pwned") + ") `touch " + Dir.File("pwned") + "`";
    M.Body = QString::fromUtf8("Grüße\r\n\"quoted\" 'single'");
    M.Recipient = "ann@example.org";
    EXPECT_EQ(Sender.Send(M), QString());
    EXPECT_EQ(ReceivedArgs(), XdgEmailArguments(M));
    EXPECT_FALSE(QFile::exists(Dir.File("pwned")));
}

TEST_F(MailTest, XdgEmailSenderFailures)
{
    TMailMessage M;
    M.AttachmentFile = Attachment;
    EXPECT_EQ(TXdgEmailSender(FakeXdgEmail(2)).Send(M), "The specified attachment was not found!");
    EXPECT_EQ(TXdgEmailSender(FakeXdgEmail(5)).Send(M), "The specified attachment could not be open!");
    // A program that cannot be started gives the same text as an unspecified exit code.
    EXPECT_EQ(TXdgEmailSender(Dir.File("no-such-program")).Send(M),
              "One or more unspecified errors occurred!");
}

TEST_F(MailTest, XdgEmailSenderDoesNotWaitForeverForTheComposer)
{
    // The script sleeps for 1 s and Send waits 200 ms. Code 4 would give an error text if it
    // arrived in time, so the empty result shows that Send stopped waiting.
    TXdgEmailSender Sender(FakeXdgEmail(4, 1), 200);
    TMailMessage M;
    M.AttachmentFile = Attachment;
    QElapsedTimer T;
    T.start();
    EXPECT_EQ(Sender.Send(M), QString());    // still running: counts as handed over
    // Less than the script's sleep of 1 s, but with room above 200 ms for a slow machine.
    EXPECT_LT(T.elapsed(), 900);
    // The process is left to finish and then cleaned up.
    ASSERT_EQ(qApp->findChildren<QProcess*>().size(), 1);
    // The 5 s limit keeps the test from hanging if the process object is never removed.
    while (!qApp->findChildren<QProcess*>().isEmpty() && T.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        // Outside a running event loop processEvents() leaves deferred deletions pending, so they
        // are delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(qApp->findChildren<QProcess*>().isEmpty());
}

} // namespace

#include "testutil.h"

#include <QApplication>
#include <QFile>
#include <QTimer>

namespace hvmtest {

TempDir::TempDir() : m_dir(QDir::tempPath() + "/hvmtest-XXXXXX") {}

QString TempDir::Path() const { return m_dir.path(); }

QString TempDir::File(const QString& Name) const { return m_dir.path() + "/" + Name; }

QByteArray ReadAll(const QString& FileName)
{
    QFile f(FileName);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool WriteAll(const QString& FileName, const QByteArray& Data)
{
    QFile f(FileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(Data) == Data.size();
}

bool WhenShownWidget(const std::function<bool(QWidget*)>& Match, const std::function<void(QWidget*)>& Fill,
                     const std::function<void()>& Action)
{
    bool Seen = false;
    QTimer Timer;
    Timer.setInterval(5);
    QObject::connect(&Timer, &QTimer::timeout, [&] {
        for (QWidget* W : QApplication::topLevelWidgets()) {
            if (Match(W) && W->isVisible() && !Seen) {
                Seen = true;
                Timer.stop();
                Fill(W);
                return;
            }
        }
    });
    Timer.start();
    Action();
    Timer.stop();
    return Seen;
}

} // namespace hvmtest

hvmtest::EnvVar::EnvVar(const char* Name, const QByteArray& Value)
    : m_name(Name), m_old(qEnvironmentVariableIsSet(Name) ? qgetenv(Name) : QByteArray())
{
    if (Value.isNull())
        qunsetenv(Name);
    else
        qputenv(Name, Value);
}

hvmtest::EnvVar::~EnvVar()
{
    if (m_old.isNull())
        qunsetenv(m_name.constData());
    else
        qputenv(m_name.constData(), m_old);
}

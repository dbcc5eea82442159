/*
 * Pushes and pops Qt's override cursors, each guard remembering in m_Active whether it pushed one.
 */
#include "platform/waitcursor.h"

#include <QCursor>
#include <QGuiApplication>

TWaitCursor::TWaitCursor()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        m_Active = true;
    }
}

TWaitCursor::~TWaitCursor()
{
    Restore();
}

void TWaitCursor::Restore()
{
    if (!m_Active)
        return;
    // Cleared so that the destructor, running after an explicit Restore(), cannot pop a cursor
    // that belongs to an outer guard.
    m_Active = false;
    QGuiApplication::restoreOverrideCursor();
}

TArrowCursor::TArrowCursor()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
        m_Active = true;
    }
}

TArrowCursor::~TArrowCursor()
{
    if (m_Active)
        QGuiApplication::restoreOverrideCursor();
}

#pragma once
// Running an event handler so that an exception never leaves the slot that
// called it: the user sees the error instead.

#include <QString>

#include <functional>

class QWidget;

// Runs Handler; an exception it raises is caught: Recover (when given) runs
// (its own exceptions are dropped), then the error message is shown in an
// error box with Caption, owned by Owner. False then.
bool RunShowingErrors(QWidget* Owner, const std::function<void()>& Handler, const std::function<void()>& Recover,
                      const QString& Caption);

#pragma once
// The hourglass while a long operation runs: the constructor sets the wait
// cursor, the destructor (or an earlier Restore) takes it away again. Qt
// keeps override cursors on a stack, so guards nest: the normal cursor
// comes back when the outermost guard ends. Without a GUI application
// object the guard does nothing.

class TWaitCursor {
public:
    TWaitCursor();
    ~TWaitCursor();
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;

    // Takes this guard's wait cursor away now (before a message box, for
    // example); later calls and the destructor do nothing more.
    void Restore();

private:
    bool m_Active = false;
};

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

// The normal arrow for the time of a question asked in the middle of a long
// operation, on top of any wait cursor; the wait cursor comes back when the
// guard ends.
class TArrowCursor {
public:
    TArrowCursor();
    ~TArrowCursor();
    TArrowCursor(const TArrowCursor&) = delete;
    TArrowCursor& operator=(const TArrowCursor&) = delete;

private:
    bool m_Active = false;
};

#pragma once
// The tool bar of a registration-data style memo: copy (the selection, or
// the whole text without one), paste, load from file (the file replaces the
// text), paste from file (the file replaces the selection), save to file,
// and optionally clear. The buttons are named Prefix + "Copy", "Paste",
// "Load", "PasteFile", "Save", "Clear" (Prefix e.g. "tbRegData"); further
// buttons are added by the owner. The memo also takes one dropped file:
// exactly one existing file replaces the text, anything else is ignored.

#include <QObject>
#include <QString>
#include <QStringList>

class QPlainTextEdit;
class QToolBar;
class QWidget;

// A filter of the save dialog, "Textdateien (*.txt)": a name saved without
// an extension gets the first pattern of the chosen filter.
struct TSaveFilter {
    QString Text;
};

class TTextToolBar : public QObject {
    Q_OBJECT
public:
    TTextToolBar(QPlainTextEdit* Memo, const QString& Prefix, bool Clear, QWidget* Parent);

    QToolBar* ToolBar() const { return m_ToolBar; }
    QPlainTextEdit* Memo() const { return m_Memo; }
    // The save dialog's filters, the first one's extension added to a name
    // without one. Default: text files, then all files.
    void SetSaveFilters(const QList<TSaveFilter>& Filters) { m_Filters = Filters; }
    void ApplyLanguage();

    void Copy();
    void Paste();
    void LoadFromFile();
    void PasteFromFile();
    void SaveToFile();
    void Clear();
    // A drop of Files: exactly one existing file replaces the text.
    bool DropFiles(const QStringList& Files);

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    QPlainTextEdit* m_Memo;
    QToolBar* m_ToolBar;
    QString m_Prefix;
    QList<TSaveFilter> m_Filters;
};

#pragma once
// The language selection dialog: a sorted check list of languages from
// which the user ticks several (the languages of a project).

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

class TfrmLangSel : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLangSel(QWidget* Parent = nullptr);

    // Fills lstLang with Languages (sorted) and ticks the entries of Checked
    // (compared without regard to case).
    void SetLanguages(const QStringList& Languages, const QStringList& Checked);
    // The ticked entries in list order.
    QStringList CheckedLanguages() const;

    void ApplyLanguage();

    QListWidget* lstLang = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

protected:
    void keyPressEvent(QKeyEvent* Event) override;
};

#pragma once
// The plain-text editor dialog for long texts (descriptions, changelog
// texts, template parts). The caller sets the caption and the text, runs
// the dialog modally and reads the text back after OK.
//
// The word-wrap choice is remembered in Settings.TextEditWordWrap: read when
// the dialog is created, written when it closes with either result.

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;
class QToolBar;
class QToolButton;

class TfrmTextEdit : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTextEdit(QWidget* Parent = nullptr);

    // The text with any line ends (LF, CR LF, CR); the editor works with LF.
    void SetText(const QString& Text);
    // The edited text with CR LF line ends, the stored form of multi-line
    // texts.
    QString Text() const;

    void ApplyLanguage();

    // Tool-bar commands (also reached through the buttons).
    void tbCopyClick();
    void tbPasteClick();
    void tbLoadFromFileClick();
    void tbPasteFromFileClick();
    void tbSaveToFileClick();
    void tbSearchClick();
    void tbSearchNextClick();
    void tbWordWrapClick();

    QPlainTextEdit* txtText = nullptr;
    QToolBar* tbTextEdit = nullptr;
    QToolButton* tbCopy = nullptr;
    QToolButton* tbPaste = nullptr;
    QToolButton* tbLoadFromFile = nullptr;
    QToolButton* tbPasteFromFile = nullptr;
    QToolButton* tbSaveToFile = nullptr;
    QToolButton* tbSearch = nullptr;
    QToolButton* tbSearchNext = nullptr;
    QToolButton* tbWordWrap = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnCancel = nullptr;

public slots:
    void done(int Result) override;
};

#pragma once
// The about box: program name, description, version, copyright, the
// product's web and mail addresses, the language file's translator and the
// licence page of the help.

#include <QDialog>
#include <QString>

class QGroupBox;
class QLabel;
class QPushButton;

// The product's web address and contact mail address, shown by the about
// box and used by the Help menu.
QString ProductHomePage();
QString ProductMailAddress();

class TfrmInfo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInfo(QWidget* Parent = nullptr);

    void ApplyLanguage();

    // The link and button actions (also reached by clicks).
    void lblHomePageClick();
    void lblLangHomePageClick();
    void lblMailAddrClick();
    void lblLangMailAddrClick();
    void btnLicenseClick();

    // The mail links' "mailto:" addresses with their subjects.
    QString MailLink() const;
    QString LangMailLink() const;

    QLabel* imgIcon = nullptr;
    QLabel* lblTitle = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblCopyright = nullptr;
    QLabel* lblRights = nullptr;
    QLabel* lblHome = nullptr;
    QLabel* lblHomePage = nullptr;
    QLabel* lblMail = nullptr;
    QLabel* lblMailAddr = nullptr;
    QPushButton* btnOk = nullptr;
    QPushButton* btnLicense = nullptr;
    QGroupBox* grpLang = nullptr;
    QLabel* imgLang = nullptr;
    QLabel* lblLang = nullptr;
    QLabel* lblLangAuthor = nullptr;
    QLabel* lblLangAuthorName = nullptr;
    QLabel* lblLangHome = nullptr;
    QLabel* lblLangHomePage = nullptr;
    QLabel* lblLangMail = nullptr;
    QLabel* lblLangMailAddr = nullptr;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void OpenWebPage(const QString& Address);
    void OpenMailLink(const QString& Link);
    QString VersionPart() const;
};

/*
 * Shows a list of languages with check boxes and hands back the ticked ones. The caller fills it
 * with SetLanguages(), runs the dialog and reads CheckedLanguages() after it was accepted. The
 * ticks live only in the list items, so cancelling restores nothing by itself.
 */
#include "core/formLangSel.h"

#include "core/language.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrmLangSel::TfrmLangSel(QWidget* Parent)
    : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmLangSel"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    lstLang = new QListWidget(this);
    lstLang->setObjectName(QStringLiteral("lstLang"));
    // Each item moves to its sorted place on insertion, so the order of the result can differ from
    // the order passed in.
    lstLang->setSortingEnabled(true);
    btnOk = new QPushButton(this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setAutoDefault(false);

    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch(1);
    Buttons->addWidget(btnOk);
    Buttons->addWidget(btnCancel);
    auto* Main = new QVBoxLayout(this);
    Main->addWidget(lstLang, 1);
    Main->addLayout(Buttons);

    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    ApplyLanguage();
    resize(280, 320);
}

// Names in Checked that Languages lacks are dropped: with "German" and "English" offered and
// "english" and "French" checked, only "English" is ticked, and it is returned in the spelling of
// Languages.
void TfrmLangSel::SetLanguages(const QStringList& Languages, const QStringList& Checked)
{
    lstLang->clear();
    for (const QString& Language : Languages) {
        // Passing the list as parent inserts the item and makes the list its owner, so clear()
        // deletes it.
        auto* Item = new QListWidgetItem(Language, lstLang);
        Item->setFlags(Item->flags() | Qt::ItemIsUserCheckable);
        Item->setCheckState(Checked.contains(Language, Qt::CaseInsensitive) ? Qt::Checked : Qt::Unchecked);
    }
}

QStringList TfrmLangSel::CheckedLanguages() const
{
    QStringList Result;
    for (int i = 0; i < lstLang->count(); ++i) {
        if (lstLang->item(i)->checkState() == Qt::Checked)
            Result << lstLang->item(i)->text();
    }
    return Result;
}

void TfrmLangSel::ApplyLanguage()
{
    ApplyLanguageFont(this);
    setWindowTitle(GetLangText(QStringLiteral("LangSel|frmTitle"), QStringLiteral("Sprachen auswählen")));
    btnOk->setText(GetLangText(QStringLiteral("General|btnOk"), QStringLiteral("Ok")));
    btnCancel->setText(GetLangText(QStringLiteral("General|btnCancel"), QStringLiteral("Abbrechen")));
}

// Enter confirms whatever modifier is held, and the clicks run through the buttons' own
// connections.
void TfrmLangSel::keyPressEvent(QKeyEvent* Event)
{
    if (Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter) {
        btnOk->click();
        return;
    }
    if (Event->key() == Qt::Key_Escape) {
        btnCancel->click();
        return;
    }
    QDialog::keyPressEvent(Event);
}

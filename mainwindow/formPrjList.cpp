/*
 * Fills a three-column list from the projects table once, in the constructor, and answers which
 * row is selected. The id travels as text in the narrow third column: the constructor writes it
 * there and SelectedProjectId() parses it back, so both must use the same column. Selection
 * changes pass through UpdateOkButton(), while a double click, Enter and the OK button end in
 * accept().
 */
#include "mainwindow/formPrjList.h"

#include "core/language.h"
#include "core/sqlitedb.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Items sort by their project names in the locale's order.
class TProjectItem : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& Other) const override
    {
        // An item outside a tree compares by column 0. Texts are compared, not numbers, so in the
        // id column "10" would come before "9"; the dialog itself sorts by column 0.
        const int Column = treeWidget() ? treeWidget()->sortColumn() : 0;
        return QString::localeAwareCompare(text(Column), Other.text(Column)) < 0;
    }
};

} // namespace

TfrmPrjList::TfrmPrjList(TSQLiteDatabase& Db, QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("frmPrjList"));
    setFixedSize(433, 343);

    lblProjects = new QLabel(this);
    lblProjects->setObjectName(QStringLiteral("lblProjects"));
    lblProjects->setTextFormat(Qt::PlainText);
    lvProjects = new QTreeWidget(this);
    lvProjects->setObjectName(QStringLiteral("lvProjects"));
    lvProjects->setRootIsDecorated(false);
    lvProjects->setSelectionMode(QAbstractItemView::SingleSelection);
    lvProjects->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvProjects->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvProjects->setColumnCount(3);
    // The stretch belongs to column 1; by default Qt would stretch the last one, the id column,
    // instead.
    lvProjects->header()->setStretchLastSection(false);
    lvProjects->header()->setSectionResizeMode(1, QHeaderView::Stretch);
    lvProjects->setColumnWidth(0, 150);
    lvProjects->setColumnWidth(2, 1);
    lvProjects->header()->setSortIndicatorShown(false);
    lvProjects->header()->setSectionsClickable(false);
    btnOk = new QPushButton(this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* Buttons = new QHBoxLayout;
    Buttons->addStretch(1);
    Buttons->addWidget(btnOk);
    Buttons->addWidget(btnCancel);
    auto* Main = new QVBoxLayout(this);
    Main->addWidget(lblProjects);
    Main->addWidget(lvProjects, 1);
    Main->addLayout(Buttons);

    ApplyLanguage();

    try {
        const auto Table = Db.GetTable(QStringLiteral("SELECT id,name,title FROM projects ORDER BY title;"));
        while (!Table->Eof()) {
            auto* Item = new TProjectItem;
            Item->setText(0, Table->FieldAsString(1));
            Item->setText(1, Table->FieldAsString(2));
            Item->setText(2, QString::number(Table->FieldAsInteger(0)));
            lvProjects->addTopLevelItem(Item);
            Table->Next();
        }
    } catch (const ESQLiteException&) {
        // Rows added before the exception go too, so the list doesn't show part of the projects as
        // if it were all of them.
        lvProjects->clear();   // a failing query shows nothing
    }
    // Sorting goes on after the loop, so the rows are not re-sorted at each insertion. From here
    // the name order replaces the query's title order.
    lvProjects->setSortingEnabled(true);
    lvProjects->sortByColumn(0, Qt::AscendingOrder);

    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(lvProjects, &QTreeWidget::itemSelectionChanged, this, &TfrmPrjList::UpdateOkButton);
    connect(lvProjects, &QTreeWidget::itemDoubleClicked, this, [this] { accept(); });
    // The signal reports only later changes, so the first state is set by hand.
    UpdateOkButton();
}

void TfrmPrjList::ApplyLanguage()
{
    ApplyLanguageFont(this);
    lvProjects->setHeaderLabels({
        Lang("PrjList|lvProjectsPrjName", "Projektname"),
        Lang("PrjList|lvProjectsProdName", "Produktname"),
        Lang("PrjList|lvProjectsId", "Id"),
    });
    btnOk->setText(Lang("General|btnOk", "Ok"));
    btnCancel->setText(Lang("General|btnCancel", "Abbrechen"));
}

qint64 TfrmPrjList::SelectedProjectId() const
{
    const QList<QTreeWidgetItem*> Items = lvProjects->selectedItems();
    // Guards Items.first() below, which needs a non-empty list.
    if (Items.size() != 1)
        return -1;
    bool Ok = false;
    const qint64 Id = Items.first()->text(2).toLongLong(&Ok);
    return Ok ? Id : -1;
}

void TfrmPrjList::UpdateOkButton()
{
    btnOk->setEnabled(lvProjects->selectedItems().size() == 1);
}

void TfrmPrjList::showEvent(QShowEvent* Event)
{
    QDialog::showEvent(Event);
    lvProjects->setFocus();
    UpdateOkButton();
}

// QDialog's own Enter handling clicks the default button, which has no effect while that button is
// disabled, so Enter is handled before the base class gets it.
void TfrmPrjList::keyPressEvent(QKeyEvent* Event)
{
    // Enter closes with OK even when nothing is selected (and OK is
    // disabled); Esc cancels.
    switch (Event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        accept();
        return;
    case Qt::Key_Escape:
        reject();
        return;
    default:
        QDialog::keyPressEvent(Event);
    }
}

/*
 * Fills a checkable list with the manager's plug-ins and turns the check marks into the list of
 * permitted files. The constructor builds the widgets, connects them and then calls FormCreate,
 * which sets the texts and adds the rows. A row's position is also the plug-in's index in the
 * manager, so selection and the settings button work only while the rows keep the manager's order.
 * Nothing is loaded or unloaded here: OK just writes paths, and Cancel discards the marks.
 */
#include "plugins/formPlugins.h"

#include "core/language.h"
#include "platform/prompts.h"
#include "platform/savefile.h"
#include "plugins/pluginmanager.h"

#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmPlugins::TfrmPlugins(TPluginManager& Manager, QWidget* Parent)
    : QDialog(Parent), m_Manager(Manager)
{
    setObjectName(QStringLiteral("frmPlugins"));
    lvPlugins = new QTreeWidget(this);
    lvPlugins->setObjectName(QStringLiteral("lvPlugins"));
    lvPlugins->setColumnCount(3);
    lvPlugins->setRootIsDecorated(false);
    lvPlugins->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvPlugins->setEditTriggers(QAbstractItemView::NoEditTriggers);
    btnConfig = new QPushButton(this);
    btnConfig->setObjectName(QStringLiteral("btnConfig"));
    btnOk = new QPushButton(this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));

    auto* Buttons = new QHBoxLayout;
    Buttons->addWidget(btnConfig);
    Buttons->addStretch(1);
    Buttons->addWidget(btnOk);
    Buttons->addWidget(btnCancel);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(lvPlugins);
    Layout->addLayout(Buttons);
    resize(560, 320);
    setFixedSize(size());

    connect(lvPlugins, &QTreeWidget::currentItemChanged, this, [this] { lvPluginsChange(); });
    connect(lvPlugins, &QTreeWidget::itemChanged, this, [this] { lvPluginsChange(); });
    connect(btnConfig, &QPushButton::clicked, this, [this] { btnConfigClick(); });
    connect(btnOk, &QPushButton::clicked, this, [this] { btnOkClick(); });
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

void TfrmPlugins::FormCreate()
{
    ApplyLanguageFont(this);
    setWindowTitle(Lang("Plugins|frmTitle", "Plugin-Verwaltung"));
    lvPlugins->setHeaderLabels({Lang("Plugins|lvPluginsName", "Name"), Lang("Plugins|lvPluginsVersion", "Version"),
                                Lang("Plugins|lvPluginsFileName", "Pfad / Datei")});
    btnConfig->setText(Lang("Plugins|btnConfig", "Einstellungen..."));
    btnOk->setText(Lang("General|btnOk", "Ok"));
    btnCancel->setText(Lang("General|btnCancel", "Abbrechen"));
    btnConfig->setEnabled(false);
    // Filling the list would otherwise fire currentItemChanged and itemChanged for half-built
    // rows; the closing lvPluginsChange call sets the button once instead.
    const QSignalBlocker Block(lvPlugins);
    for (int i = 0; i < m_Manager.PluginCount(); ++i) {
        const TPluginRecord R = m_Manager.GetPlugin(i);
        auto* Item = new QTreeWidgetItem(lvPlugins, {R.Infos.Info[1], R.Infos.Info[2], R.FileName});
        Item->setFlags((Item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
        Item->setCheckState(0, R.Loaded() ? Qt::Checked : Qt::Unchecked);
    }
    if (lvPlugins->topLevelItemCount() > 0)
        lvPlugins->setCurrentItem(lvPlugins->topLevelItem(0));
    lvPluginsChange();
}

// Enables the settings button only when the current row's plug-in has a Configure function. With
// no current row, as in an empty list, the button stays off.
void TfrmPlugins::lvPluginsChange()
{
    btnConfig->setEnabled(false);
    QTreeWidgetItem* Item = lvPlugins->currentItem();
    if (Item && m_Manager.GetPlugin(lvPlugins->indexOfTopLevelItem(Item)).Configure)
        btnConfig->setEnabled(true);
}

// The button is off while the plug-in's own code runs, so a second click cannot start Configure
// again. The call goes through GuardedPluginCall, and a false result is reported to the manager
// under the row's index.
void TfrmPlugins::btnConfigClick()
{
    btnConfig->setEnabled(false);
    if (QTreeWidgetItem* Item = lvPlugins->currentItem()) {
        const int Index = lvPlugins->indexOfTopLevelItem(Item);
        const TPluginRecord R = m_Manager.GetPlugin(Index);
        if (R.Loaded() && R.Configure && !GuardedPluginCall([&] { R.Configure(); }))
            m_Manager.ReportFailure(Index);
    }
    btnConfig->setEnabled(true);
}

// Builds one UTF-8 path per checked row, each ended by CR LF. With no row checked the text is
// empty and is still written, which replaces an earlier list.
void TfrmPlugins::btnOkClick()
{
    QByteArray Text;
    for (int i = 0; i < lvPlugins->topLevelItemCount(); ++i) {
        QTreeWidgetItem* Item = lvPlugins->topLevelItem(i);
        if (Item->checkState(0) == Qt::Checked)
            Text += Item->text(2).toUtf8() + "\r\n";
    }
    const QString Dir = m_Manager.PluginsDir();
    // The folder is created first, since it may not exist yet. The file name is appended directly,
    // so PluginsDir must end with a separator.
    const bool Ok = QDir().mkpath(Dir) && SaveFileAtomically(Dir + QStringLiteral("AllowedPlugins.ini"), Text);
    if (!Ok) {
        Prompts().MessageBox(this, Lang("General|MsgWriteErrorText", "Beim Schreiben der Daten ist ein Fehler aufgetreten!"),
                             Lang("General|MsgWriteErrorTitle", "Fehler beim Schreiben der Daten"), TMsgIcon::Error,
                             TMsgButtons::Ok);
        return;
    }
    accept();
}

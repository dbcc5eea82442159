#pragma once
// The dialog of one person involved in a project: the person picker
// ("display name [id]" with gender icons and type-ahead), the role combo
// (Settings.PersRole.RoleList) and the description. The caller sets the
// caption and PersonId (0 for a new entry), runs it modally and on OK
// reads PersonId(), Role() and Description(). OK stays disabled while no
// person is chosen.

#include <QDialog>

#include <functional>

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

class TfrmPersRoleEdit : public QDialog {
    Q_OBJECT
public:
    // AddPerson runs the address book's new-person command and returns the
    // new person's id (-1 when none was stored).
    explicit TfrmPersRoleEdit(QWidget* Parent = nullptr, std::function<qint64()> AddPerson = {});

    qint64 PersonId() const { return m_PersonId; }
    void SetPersonId(qint64 Id) { m_PersonId = Id; }
    QString Role() const;
    void SetRole(const QString& Role);
    // CR LF line ends.
    QString Description() const;
    void SetDescription(const QString& Text);

    void ApplyPersRoleEditLanguage();
    void FillPersRolePersons();
    void SelectPersRolePerson();
    // One typed character for the picker's type-ahead.
    void PersRoleNameTypeAhead(QChar Key);
    // The millisecond clock of the type-ahead (the wall clock unless set).
    void SetTypeAheadClock(std::function<qint64()> Clock) { m_Clock = std::move(Clock); }
    void btnNewPersonsClick();
    void btnDescrEditClick();
    void btnOkClick();

    QComboBox* cbeName = nullptr;
    QToolButton* btnNewPersons = nullptr;
    QComboBox* cbRole = nullptr;
    QPlainTextEdit* txtDescription = nullptr;
    QToolButton* btnDescrEdit = nullptr;
    QPushButton *btnOk = nullptr, *btnCancel = nullptr;

protected:
    bool eventFilter(QObject* Watched, QEvent* Event) override;

private:
    void PickerChanged();
    void UpdateOk();
    bool SelectByPrefix(const QString& Prefix, int From, int To);

    std::function<qint64()> m_AddPerson;
    std::function<qint64()> m_Clock;
    QString m_TypeAheadText;
    qint64 m_TypeAheadTicks = 0;
    qint64 m_PersonId = 0;
    bool m_TypingAhead = false;
};

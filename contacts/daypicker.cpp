/*
 * Keeps a check box and a date picker in step, so that a whole day number goes in through
 * SetDayNumber and comes back from DayNumber.
 */
#include "contacts/daypicker.h"

#include "core/timeutils.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDate>
#include <QDateEdit>
#include <QLocale>

namespace {
QDate NoDate()
{
    return QDate(1899, 12, 30);
}
} // namespace

TDayPicker::TDayPicker(const QString& CheckName, const QString& PickerName, QWidget* Parent) : QObject(Parent)
{
    m_Row = new QWidget(Parent);
    m_Check = new QCheckBox(m_Row);
    m_Check->setObjectName(CheckName);
    m_Picker = new QDateEdit(m_Row);
    m_Picker->setObjectName(PickerName);
    m_Picker->setMinimumDate(NoDate());
    m_Picker->setMaximumDate(QDate(9999, 12, 31));
    m_Picker->setCalendarPopup(true);
    m_Picker->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    auto* h = new QHBoxLayout(m_Row);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(m_Check);
    h->addWidget(m_Picker, 1);
    connect(m_Check, &QCheckBox::clicked, this, &TDayPicker::CheckClick);
    // Runs CheckClick through SetDayNumber, so box and picker must both exist by now.
    SetDayNumber(0);
}

int TDayPicker::DayNumber() const
{
    return m_Check->isChecked() ? DateToDayNumber(m_Picker->date()) : 0;
}

void TDayPicker::SetDayNumber(qint64 Day)
{
    // Checked as a 64-bit value before the cast to int, so a huge number cannot wrap round into a
    // plausible date.
    const bool has = Day > 0 && Day < 2958466;   // up to 9999-12-31
    m_Picker->setDate(has ? DayNumberToDate(int(Day)) : NoDate());
    m_Check->setChecked(has);
    // setChecked does not emit clicked, so the rule of the box has to be run by hand.
    CheckClick();
}

void TDayPicker::CheckClick()
{
    m_Picker->setEnabled(m_Check->isChecked());
    if (m_Check->isChecked()) {
        if (m_Picker->date() <= NoDate())
            m_Picker->setDate(QDate::currentDate());
    } else {
        m_Picker->setDate(NoDate());
    }
}

#pragma once
// A day-number date: a check box and a date picker. The picker is enabled
// exactly when the box is ticked; ticking it while the picker holds no date
// puts today there, clearing it sets the picker to "no date" (day 0,
// 1899-12-30). Stored as the whole day number, 0 when the box is clear.

#include <QObject>

class QCheckBox;
class QDateEdit;
class QWidget;

class TDayPicker : public QObject {
    Q_OBJECT
public:
    // Names: CheckName for the box, PickerName for the picker.
    TDayPicker(const QString& CheckName, const QString& PickerName, QWidget* Parent);

    QCheckBox* Check() const { return m_Check; }
    QDateEdit* Picker() const { return m_Picker; }
    // Lays both out side by side.
    QWidget* Row() const { return m_Row; }

    int DayNumber() const;
    // Above 0: that date, box ticked; otherwise no date, box clear.
    void SetDayNumber(qint64 Day);
    // The rule of the box (run on every click and once at creation).
    void CheckClick();

private:
    QCheckBox* m_Check;
    QDateEdit* m_Picker;
    QWidget* m_Row;
};

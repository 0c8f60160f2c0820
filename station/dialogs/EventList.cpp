/*
 * Reads the events through one CEventSet loop shared by the list and the combo box, and finds a
 * combo entry by its first letters.
 */
#include "station/dialogs/EventList.h"

#include "archive/DatabaseAccess.h"
#include "archive/EventSet.h"

#include <QComboBox>
#include <QListWidget>

namespace {

template <class Control> void Fill(Control& control, bool emptyFirst)
{
    CEventSet set;
    // The order is set before Open so that the rows come sorted.
    set.m_strSort = "[ID]";
    RunDbOperation(set, [&] {
        set.Open();
        control.clear();
        if (emptyFirst) control.addItem(QString());
        for (; !set.IsEOF(); set.MoveNext())
            control.addItem(QString::fromStdString(set.m_EVENTO));
        set.Close();
    });
}

} // namespace

void FillEventList(QListWidget& list)
{
    Fill(list, false);
}

void FillEventCombo(QComboBox& combo)
{
    Fill(combo, true);
}

void SelectEventByPrefix(QComboBox& combo, const std::string& event)
{
    const QString given = QString::fromStdString(event);
    // With the entries "", "EXPO" and "EXPO 2", the text "exp" stops the loop at 1, while "x"
    // leaves -1, which clears the combo's selection.
    int found = -1;
    for (int i = 0; i < combo.count() && found < 0; ++i) {
        // Every entry begins with the empty text, the empty entry too (which Qt holds as a null text).
        if (given.isEmpty() || combo.itemText(i).startsWith(given, Qt::CaseInsensitive)) found = i;
    }
    combo.setCurrentIndex(found);
}

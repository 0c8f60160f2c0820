#pragma once
// The archive's events in a list or a combo box, in [ID] order. The control is emptied once the table is
// open, so after a database error it holds what was added before it.
#include <string>

class QComboBox;
class QListWidget;

void FillEventList(QListWidget& list);
// The same with an empty entry first, which stands for no event.
void FillEventCombo(QComboBox& combo);
// Selects the first entry that begins with `event`, without regard to case (the empty entry for an empty
// event); none when no entry does.
void SelectEventByPrefix(QComboBox& combo, const std::string& event);

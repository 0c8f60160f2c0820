/*
 * Declares one accessor per dialog template, each giving read-only access to a layout by
 * reference. SearchPageTemplate, for one, builds its table in a function-local static on the first
 * call and returns that same object afterwards.
 */
#pragma once
// The templates that FindDialogTemplate knows, one file each.
#include "resources/templates/DialogTemplate.h"

namespace fp::res {

const DialogTemplate& SendMailTemplate();        // 102
const DialogTemplate& PrintPageTemplate();       // 109
const DialogTemplate& EditPageTemplate();        // 131
const DialogTemplate& DatePickerTemplate();      // 134
const DialogTemplate& SearchPageTemplate();      // 138
const DialogTemplate& GeneralSettingsTemplate(); // 161
const DialogTemplate& BackupTemplate();          // 166
// The trailing numbers are template ids, and the list is not sorted by them: 140 stands here after
// 166.
const DialogTemplate& MessageBoxTemplate();      // 140
const DialogTemplate& OptionsTemplate();         // 181
const DialogTemplate& RollSettingsTemplate();    // 182
const DialogTemplate& ReportTemplate();          // 185
const DialogTemplate& SpoolerTemplate();         // 191
const DialogTemplate& RecoverRollTemplate();     // 195
const DialogTemplate& EventEditorTemplate();     // 215
const DialogTemplate& PrintFormatsTemplate();    // 227
const DialogTemplate& IndexPrintTemplate();      // 1538
const DialogTemplate& EventSelectorTemplate();   // 1539
const DialogTemplate& StatisticsTemplate();      // 1540

} // namespace fp::res

#pragma once
// The templates that FindDialogTemplate knows, one file each.
#include "resources/templates/DialogTemplate.h"

namespace fp::res {

const DialogTemplate& SendMailTemplate();       // 102
const DialogTemplate& PrintPageTemplate();      // 109
const DialogTemplate& EditPageTemplate();       // 131
const DialogTemplate& DatePickerTemplate();     // 134
const DialogTemplate& SearchPageTemplate();     // 138
const DialogTemplate& MessageBoxTemplate();     // 140
const DialogTemplate& OptionsTemplate();        // 181
const DialogTemplate& SpoolerTemplate();        // 191
const DialogTemplate& EventEditorTemplate();    // 215
const DialogTemplate& EventSelectorTemplate();  // 1539

}  // namespace fp::res

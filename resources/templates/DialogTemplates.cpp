/*
 * Looks a dialog template up by its number, going through a table of the functions that build
 * them.
 */
#include "resources/templates/DialogTemplate.h"
#include "resources/templates/TemplateList.h"

namespace fp::res {

const DialogTemplate* FindDialogTemplate(int id)
{
    using Maker = const DialogTemplate& (*)();
    static const Maker all[] = {
        SendMailTemplate,    PrintPageTemplate,       EditPageTemplate,     DatePickerTemplate,
        SearchPageTemplate,  GeneralSettingsTemplate, BackupTemplate,       MessageBoxTemplate,
        OptionsTemplate,     RollSettingsTemplate,    ReportTemplate,       SpoolerTemplate,
        RecoverRollTemplate, EventEditorTemplate,     PrintFormatsTemplate, EventSelectorTemplate,
        StatisticsTemplate,  IndexPrintTemplate,
    };
    // Calling a maker builds its template if need be, so a search also builds those it passes;
    // with a duplicate id the earlier entry wins.
    for (Maker make : all)
        if (make().id == id) return &make();
    return nullptr;
}

} // namespace fp::res

#include "resources/templates/DialogTemplate.h"
#include "resources/templates/TemplateList.h"

namespace fp::res {

const DialogTemplate* FindDialogTemplate(int id)
{
    using Maker = const DialogTemplate& (*)();
    static const Maker all[] = {MessageBoxTemplate};
    for (Maker make : all)
        if (make().id == id)
            return &make();
    return nullptr;
}

}  // namespace fp::res

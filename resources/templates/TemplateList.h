#pragma once
// The templates that FindDialogTemplate knows, one file each.
#include "resources/templates/DialogTemplate.h"

namespace fp::res {

const DialogTemplate& MessageBoxTemplate();  // 140

}  // namespace fp::res

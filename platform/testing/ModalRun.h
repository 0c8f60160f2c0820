#pragma once
// Runs a dialog modally in a test: `during` is called once the dialog is up; a dialog still open after it
// ends with 99, so that a test that fails to close it fails instead of waiting.
#include "platform/ui/Dialog.h"

#include <QTimer>

#include <functional>

inline int RunModalWith(CDialog& dialog, std::function<void()> during)
{
    QTimer::singleShot(0, &dialog, [&dialog, during] {
        during();
        if (dialog.isVisible()) dialog.EndDialog(99);
    });
    return dialog.DoModal();
}

/*
 * Holds the dialog colours, white on black until set; each is atomic by itself, but the pair is
 * not changed as one.
 */
#include "platform/ui/DialogColors.h"

#include <atomic>

namespace fp::ui {
namespace {
std::atomic<COLORREF> g_background = RGB(0, 0, 0);
std::atomic<COLORREF> g_text = RGB(255, 255, 255);
} // namespace

void SetDialogColors(COLORREF background, COLORREF text)
{
    g_background = background;
    g_text = text;
}

COLORREF DialogBackground()
{
    return g_background;
}
COLORREF DialogText()
{
    return g_text;
}

} // namespace fp::ui

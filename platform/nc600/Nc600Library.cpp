/*
 * Loads the printer library with dlopen and resolves a fixed table of names into an array of
 * pointers that runs parallel to it. Load fills the array, Unload clears it, and Find turns a name
 * into its slot by searching the same table. Nothing here calls an entry point, so a caller checks
 * the pointer it gets for null.
 */
#include "platform/nc600/Nc600Library.h"

#include <algorithm>
#include <cstring>
#include <dlfcn.h>

// A name's index here is also its pointer's index in m_procs. The size comes from
// kNc600EntryPoints: a shorter list would still compile and leave null names for dlsym and strcmp.
const std::array<const char*, kNc600EntryPoints> kNc600EntryPointNames = {
    "PRN_InitPrinter",
    "PRN_GetDeviceNumber",
    "PRN_GetDeviceInfo",
    "PRN_OpenPrinter",
    "PRN_InitPrintSetting",
    "PRN_ReceivePrintSetting",
    "PRN_GetPrintSettingAll",
    "PRN_SendPrintSetting",
    "PRN_SetPrintSettingAll",
    "PRN_SetPaperInfo",
    "PRN_SetImageInfo",
    "PRN_SetColorInfo",
    "PRN_SetCopies",
    "PRN_SetPaperPreFeed",
    "PRN_SendLUTData",
    "PRN_SendLUTDataEx",
    "PRN_SetInitialColor",
    "PRN_InitPrinterMemory",
    "PRN_GetPaperBoxNumber",
    "PRN_GetPaperBoxInfo",
    "PRN_SetPaperBox",
    "PRN_SetPackagePrintFlag",
    "PRN_GetPackagePrintFlag",
    "PRN_RotateImage",
    "PRN_RotateImageEx",
    "PRN_SendImage",
    "PRN_SendImageEx",
    "PRN_SendImageAndPrint",
    "PRN_SendImageAndPrintEx",
    "PRN_StartPrint",
    "PRN_StartPrintAndCheckPrintEnd",
    "PRN_CheckPrintEnd",
    "PRN_CheckPrinterStatus",
    "PRN_CheckPaper",
    "PRN_CancelPrint",
    "PRN_ClosePrinter",
    "PRN_FinishPrinter",
    "PRN_ReceiveErrorInfo",
    "PRN_ReceivePrintData",
    "PRN_ReceiveVerInfo",
    "PRN_ResetPrintData",
    "PRN_GetDetailPrinterStatus",
    "PRN_ReceivePartsInfo",
    "PRN_UpdatePartsInfo",
    "PRN_SetPaperBoxInfo",
    "PRN_SetImageProcessFlag",
    "PRN_GetDetailError",
};

// "NC600API" becomes "libNC600API.so"; "NC600API.so" and anything with a slash, such as
// "./NC600API", pass unchanged.
std::string Nc600Library::FileName(const std::string& module)
{
    return module.find('/') == std::string::npos && !module.ends_with(".so") ? "lib" + module + ".so"
                                                                             : module;
}

BOOL Nc600Library::Load(const std::string& module)
{
    // The earlier module goes first, so a failed load leaves nothing bound.
    Unload();
    // RTLD_LOCAL: its names never stand in for the station's own.
    m_module = dlopen(FileName(module).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!m_module) return FALSE;
    // A missing symbol leaves a null slot and does not fail the load; BoundCount tells how many
    // were found.
    for (int i = 0; i < kNc600EntryPoints; ++i)
        m_procs[i] = reinterpret_cast<NC600_PROC>(dlsym(m_module, kNc600EntryPointNames[i]));
    return TRUE;
}

void Nc600Library::Unload()
{
    // Copies of these pointers that callers took from Find are not cleared and dangle after
    // dlclose.
    m_procs.fill(nullptr);
    if (m_module) dlclose(m_module);
    m_module = nullptr;
}

NC600_PROC Nc600Library::Find(const char* name) const
{
    for (int i = 0; i < kNc600EntryPoints; ++i)
        if (std::strcmp(kNc600EntryPointNames[i], name) == 0) return m_procs[i];
    return nullptr;
}

int Nc600Library::BoundCount() const
{
    return int(
        std::count_if(m_procs.begin(), m_procs.end(), [](NC600_PROC proc) { return proc != nullptr; }));
}

#pragma once
// The entry points of the NC600 library that the Fuji driver calls, bound by LoadNC600Api; null while the
// library is not loaded.
#include "platform/nc600/Nc600Api.h"

struct FujiNC600Api
{
    PRN_InitPrinter_t InitPrinter = nullptr;
    PRN_GetDeviceNumber_t GetDeviceNumber = nullptr;
    PRN_GetDeviceInfo_t GetDeviceInfo = nullptr;
    PRN_OpenPrinter_t OpenPrinter = nullptr;
    PRN_Device_t ReceivePrintSetting = nullptr;
    PRN_GetPrintSettingAll_t GetPrintSettingAll = nullptr;
    PRN_Device_t InitPrintSetting = nullptr;
    PRN_Device_t InitPrinterMemory = nullptr;
    PRN_SetPaperInfo_t SetPaperInfo = nullptr;
    PRN_SetCopies_t SetCopies = nullptr;
    PRN_SetColorInfo_t SetColorInfo = nullptr;
    PRN_SetImageInfo_t SetImageInfo = nullptr;
    PRN_Device_t SendPrintSetting = nullptr;
    PRN_SendImageAndPrintEx_t SendImageAndPrintEx = nullptr;
    PRN_Device_t ClosePrinter = nullptr;
    PRN_FinishPrinter_t FinishPrinter = nullptr;
};

// The process's binding; set by the class's start-up before any print thread runs.
const FujiNC600Api& NC600();

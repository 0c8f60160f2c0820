#pragma once
// The Fuji NC600 printer library as the station calls it: our own declarations of its records and of the
// entry points the driver uses, written from what the driver passes and relies on. Every entry point returns
// a one-byte status, 0 for success. The library owns everything it fills beyond what is named here.
#include "platform/win/WinTypes.h"

#include <array>

extern "C" {

using NC600_STATUS = BYTE;
constexpr NC600_STATUS kNc600Ok = 0;

// One attached device as the library lists it.
struct NC600_DEVICE_INFO
{
    BYTE bytes[39];
};
constexpr int kNc600DeviceAdapter = 29; // SCSI host adapter
constexpr int kNc600DeviceTarget = 30;  // SCSI target
constexpr int kNc600DeviceThird = 31;   // the third address byte the library wants back when opening

struct NC600_PAPER_INFO
{
    BYTE bytes[20];
};
struct NC600_IMAGE_INFO
{
    LONG height;
    LONG width;
    LONG verticalOffset;
    LONG horizontalOffset;
    LONG reserved;
};
struct NC600_COLOR_INFO
{
    BYTE bytes[24];
};
// The printer's whole print settings, received from the library; the paper, image and colour parts sit at
// these offsets.
struct NC600_PRINT_SETTING
{
    BYTE bytes[128];
};
constexpr int kNc600PaperOffset = 4;
constexpr int kNc600ImageOffset = 24;
constexpr int kNc600ColorOffset = 44;
static_assert(sizeof(NC600_DEVICE_INFO) == 39 && sizeof(NC600_PAPER_INFO) == 20 &&
              sizeof(NC600_IMAGE_INFO) == 20 && sizeof(NC600_COLOR_INFO) == 24);

// The completion callback: event kind 1 progress, 2 done (value: copies printed), 3 error (value: the
// library's status). It runs on a thread of the library's.
using NC600_CALLBACK = BOOL (*)(int device, int kind, int value);
constexpr int kNc600Progress = 1;
constexpr int kNc600Done = 2;
constexpr int kNc600Error = 3;

using PRN_InitPrinter_t = NC600_STATUS (*)();
using PRN_GetDeviceNumber_t = NC600_STATUS (*)(BYTE* count, const char* vendor, const char* model);
using PRN_GetDeviceInfo_t = NC600_STATUS (*)(NC600_DEVICE_INFO* records, const char* vendor,
                                             const char* model);
using PRN_OpenPrinter_t = NC600_STATUS (*)(BYTE adapter, BYTE target, BYTE third, int* device);
// The calls that take only the device number.
using PRN_Device_t = NC600_STATUS (*)(int device);
using PRN_GetPrintSettingAll_t = NC600_STATUS (*)(int device, NC600_PRINT_SETTING* settings);
using PRN_SetPaperInfo_t = NC600_STATUS (*)(int device, NC600_PAPER_INFO paper);
using PRN_SetCopies_t = NC600_STATUS (*)(int device, BYTE copies);
using PRN_SetColorInfo_t = NC600_STATUS (*)(int device, NC600_COLOR_INFO color);
using PRN_SetImageInfo_t = NC600_STATUS (*)(int device, NC600_IMAGE_INFO image);
using PRN_SendImageAndPrintEx_t = NC600_STATUS (*)(int device, const BITMAPINFOHEADER* header,
                                                   const void* bits, NC600_CALLBACK callback);
using PRN_FinishPrinter_t = NC600_STATUS (*)();
// An entry point the station binds and never calls.
using NC600_PROC = void (*)();
}

// Every entry point of the library, in the order it is bound.
constexpr int kNc600EntryPoints = 47;
extern const std::array<const char*, kNc600EntryPoints> kNc600EntryPointNames;

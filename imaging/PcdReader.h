#pragma once
// The Photo CD reader's working state and its three units: file access and the choice of resolution
// (PcdFile.cpp), colour conversion (PcdColor.cpp), plane interpolation and the Huffman decoding of the
// residuals (PcdFormat.cpp). Every step answers an error code, 0 when it went well; the load writes the
// error's text once, at its end.
#include "platform/win/WinTypes.h"

#include <cstdint>
#include <cstdio>
#include <vector>

class CImage;

constexpr int kPcdSectorBytes = 2048;

enum PcdError
{
    kPcdOk = 0,
    kPcdReadError = 1,
    kPcdInternalError = 3,
    kPcdTableError = 7,
    kPcdWrongLineLength = 9,
    kPcdLineNumberTooHigh = 10,
    kPcdInvalidPlane = 11,
    kPcdTooManyValues = 12,
    kPcdNoCode = 13,
    kPcdNoSyncMark = 14,
    kPcdLumaNotWanted = 15,
    kPcdFilePosition = 16,
};

// The planes a residual stream may fill.
enum PcdPlanes
{
    kPcdLuma = 1,
    kPcdChroma = 2, // both chroma planes
};

struct PcdHuffEntry
{
    DWORD code = 0; // the 16 code bits at the top
    DWORD mask = 0; // the top length bits
    int length = 0;
    int delta = 0;
};

struct PcdHuffTable
{
    std::vector<PcdHuffEntry> entries;
    // For each value of the 16 bits ahead, the first entry whose code they start with, or -1.
    std::vector<std::int16_t> lookup;
};

struct PcdLoadState
{
    std::FILE* file = nullptr;
    long long position = 0;
    BYTE sector[kPcdSectorBytes] = {};
    int rotation = 0;
    int colorMode = 1;
    PcdHuffTable tables[3];
    // Where an internal error was found, for its message.
    const char* errorUnit = "";
    int errorLine = 0;
};

// An internal error, noted with its place in the source.
int PcdInternalError(PcdLoadState& state, const char* file, int line);
#define PCD_INTERNAL_ERROR(state) PcdInternalError(state, __FILE__, __LINE__)

// Sector access: forward only; reads advance the position.
int PcdSeekSector(PcdLoadState& state, long long sector);
int PcdRead(PcdLoadState& state, BYTE* buffer, std::size_t bytes);
int PcdReadSector(PcdLoadState& state);

// Plane interpolation on one byte of every pixel, at pixels `spacing` apart: samples at every second such
// pixel and line filled in between (PcdInterpolatePlane), or at every fourth (PcdUpsamplePlane).
void PcdInterpolatePlane(CImage& image, int channel, int spacing);
void PcdUpsamplePlane(CImage& image, int channel, int spacing);

// Reads the sector at the position and parses its first `count` tables.
int PcdReadHuffmanTables(PcdLoadState& state, int count);
// Adds the residual stream at the position to the image: lines of width values (half for chroma), height
// lines, `spacing` image pixels and rows per value and line.
int PcdDecodeHuffman(PcdLoadState& state, CImage& image, int width, int height, int planes, int spacing);

// Y, C1, C2 in bytes 0 to 2 of every pixel become B, G, R.
int PcdYccToRgb(PcdLoadState& state, CImage& image);

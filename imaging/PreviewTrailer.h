#pragma once
// The preview trailer: a reduced copy of a picture kept at the end of the picture's own file, after the
// picture's data, so that thumbnails decode a small JPEG instead of the whole picture. The record, all fields
// 32-bit little-endian: width, height, a whole JPEG stream (quality 90), magic 0x162FA927, magic 0xC53E9B71,
// and the record's length (20 + the stream's size) as the file's last four bytes.
#include "platform/win/WinTypes.h"

#include <cstdint>
#include <string>

class CImage;

// Appends a trailer made from the image; TRUE when it was written whole. The picture's own bytes are never
// rewritten: the record goes on in one append, and a failed or interrupted one leaves no trusted trailer.
BOOL AppendPreview(const CImage& image, const std::string& path);

// Decodes the file's trailer at the smallest power-of-two reduction (at most 8) within nMaxSide. FALSE when
// the file has no trailer it can trust or the trailer does not decode; a trusted trailer that does not decode
// is cut off the file, and nothing before the record ever is.
BOOL LoadPreview(CImage& image, const std::string& path, int alphaMode, int nMaxSide);

// The size of the picture in front of the file's trailer, the file open for reading; -1 when the file has no
// trailer it can trust.
std::int64_t PictureSizeBeforeTrailer(int fd);

#pragma once
// A picture encoded by the library straight into memory, without the station's writer: for tests that take
// the bytes apart.
#include "imaging/Image.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <jpeglib.h>
#include <string>

// The picture's channels as the library takes them; `adjust` changes the library's defaults before it starts.
inline std::string JpegInMemory(const CImage& image, int components, J_COLOR_SPACE space,
                                const std::function<void(jpeg_compress_struct&)>& adjust)
{
    jpeg_compress_struct cinfo;
    jpeg_error_mgr err;
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(image.GetWidth());
    cinfo.image_height = static_cast<JDIMENSION>(image.GetHeight());
    cinfo.input_components = components;
    cinfo.in_color_space = space;
    jpeg_set_defaults(&cinfo);
    adjust(cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    for (int y = image.GetHeight() - 1; y >= 0; --y) {
        JSAMPROW row = image.GetRow(y);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::string jpeg(reinterpret_cast<char*>(buffer), size);
    std::free(buffer);
    return jpeg;
}

inline std::string JpegInMemory(const CImage& image, bool progressive)
{
    return JpegInMemory(image, 3, JCS_EXT_BGR, [progressive](jpeg_compress_struct& cinfo) {
        if (progressive) jpeg_simple_progression(&cinfo);
    });
}

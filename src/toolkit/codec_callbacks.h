#pragma once

// The callbacks libjpeg and libpng call while the program encodes into
// memory; included only by the encoders' sources.

#include <QByteArray>

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jpeglib.h>

namespace tk::codec {

// A libjpeg error returns through `jump` to the setjmp of the encoding call.
struct JpegFailure {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] inline void JpegErrorExit(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegFailure*>(info->err)->jump, 1);
}

inline void JpegSilence(j_common_ptr, int) {}

inline void UseJpegFailure(jpeg_compress_struct& info, JpegFailure& failure) {
    info.err = jpeg_std_error(&failure.manager);
    failure.manager.error_exit = JpegErrorExit;
    failure.manager.emit_message = JpegSilence;
}

struct JpegMemory {
    unsigned char* buffer = nullptr;  // malloc'd by libjpeg
    unsigned long size = 0;
};

// Only trivially destructible locals live here: an error returns through longjmp.
template <typename RowAt>
bool RunJpegCompress(JpegMemory* out, int width, int height, int components, J_COLOR_SPACE space, int quality,
                     const RowAt* rowAt) {
    jpeg_compress_struct info;
    JpegFailure failure;
    UseJpegFailure(info, failure);
    if (setjmp(failure.jump)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &out->buffer, &out->size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = components;
    info.in_color_space = space;
    jpeg_set_defaults(&info);
    // JFIF header (APP0) first; no Adobe marker, no Exif, no ICC profile.
    info.write_JFIF_header = TRUE;
    info.write_Adobe_marker = FALSE;
    jpeg_set_quality(&info, quality, TRUE);
    // The fast transform costs a fraction of a decibel at the qualities used
    // for printed pages and about a tenth of a report's PDF time.
    info.dct_method = JDCT_IFAST;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>((*rowAt)(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

// A JPEG of `width` x `height` pixels at libjpeg quality 0-100, row y's
// samples in `space` given by rowAt(y); empty when libjpeg fails.
template <typename RowAt>
QByteArray CompressJpeg(int width, int height, int components, J_COLOR_SPACE space, int quality, const RowAt& rowAt) {
    JpegMemory memory;
    const bool ok = RunJpegCompress(&memory, width, height, components, space, quality, &rowAt);
    QByteArray out;
    if (ok && memory.buffer != nullptr)
        out = QByteArray(reinterpret_cast<const char*>(memory.buffer), qsizetype(memory.size));
    std::free(memory.buffer);
    return out;
}

// libpng writes into the QByteArray given as its io pointer.
inline void PngAppend(png_structp png, png_bytep data, png_size_t length) {
    static_cast<QByteArray*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), qsizetype(length));
}

inline void PngFlushNothing(png_structp) {}

}  // namespace tk::codec

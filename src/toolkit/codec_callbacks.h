#pragma once

// The callbacks libjpeg and libpng call while the program encodes into
// memory; included only by the encoders' sources.

#include <QByteArray>

#include <png.h>

#include <csetjmp>
#include <cstdio>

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

// libpng writes into the QByteArray given as its io pointer.
inline void PngAppend(png_structp png, png_bytep data, png_size_t length) {
    static_cast<QByteArray*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), qsizetype(length));
}

inline void PngFlushNothing(png_structp) {}

}  // namespace tk::codec

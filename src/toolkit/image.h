#pragma once

#include <QtGlobal>

#include "toolkit/image_decode.h"

class QByteArray;
class QImage;

namespace tk {

// Numbered images. The program names its fixed images by number (icons
// 0-267, the 1x1 scratch 268, ...); asking for kNewImage hands out a fresh
// number above every fixed one. Handles are stored as decimal text by the
// program, so a number handed out is never handed out again, even after it
// is freed. All functions may be called from any thread; the registry is
// guarded by one mutex, the pixels themselves are not (one thread draws into
// an image at a time).
constexpr int kNewImage = -1;
// The 1x1 24-bit image that text is measured on.
constexpr int kScratchImage = 268;
// Lowest number that kNewImage hands out.
constexpr int kFirstDynamicImage = 100000;

// 24-bit images are opaque; 32-bit images carry alpha (premultiplied inside).
// Creates number (or a new one for kNewImage) of width x height, filled with
// colour 0xBBGGRR; a 32-bit image starts fully transparent. An existing image
// of that number is replaced. Returns the number, 0 on failure.
int CreateImage(int number, int width, int height, int depth, quint32 colour = 0);
bool ImageExists(int number);
void FreeImage(int number);
// 0 for an image that does not exist.
int ImageWidth(int number);
int ImageHeight(int number);
int ImageDepth(int number);

// Copies source into number (kNewImage: a new one); the target takes the
// source's size and depth. Returns the target number, 0 on failure.
int CopyImage(int source, int number = kNewImage);
// Resizes in place; smooth uses bilinear filtering. False when the image does
// not exist or a side is below 1.
bool ResizeImage(int number, int width, int height, bool smooth = true);

// New images made from source (which is left alone): left-right mirror,
// top-bottom flip, and a turn by a multiple of 90 degrees (positive =
// clockwise; any other angle fails). Return the new number, 0 on failure.
int MirrorImage(int source, int number = kNewImage);
int FlipImage(int source, int number = kNewImage);
int RotateImage(int source, int angle, int number = kNewImage);
// The same quarter turn written into image `target` (kNewImage: a new one),
// whose pixels are reused when it already has the turned size and the
// source's format, so that a page turned side after side allocates nothing.
// Returns the target number, 0 when the source does not exist or is the
// target. Cost: one move of every pixel, in cache-sized tiles.
int TurnImageInto(int source, bool clockwise, int target = kNewImage);

// Decodes PNG, JPEG or BMP held in memory into number (kNewImage: a new one).
// Never applies an Exif orientation. Images whose header claims more than
// kMaxDecodeSide pixels a side or kMaxDecodePixels in all (image_decode.h) are refused before
// anything is allocated. Returns the number, 0 on failure.
int DecodeImage(const QByteArray& data, int number = kNewImage);

// Keeps the encoded picture as image `number` (a fixed number) and decodes
// it as DecodeImage would when the image is first asked for: its pixels,
// size, a copy, drawing it. So a program's icons cost nothing until shown.
// False, storing nothing, when the bytes start as no PNG, JPEG or BMP does;
// a picture that then fails to decode is an image that does not exist.
bool StoreEncodedImage(const QByteArray& data, int number);

// True while image `number` is kept encoded, its pixels not made yet.
bool ImageKeptEncoded(int number);

// CopyImage then ResizeImage (smooth) in one call. While the source is still
// kept encoded, the target keeps the same bytes and is decoded and resized
// when first asked for, so the copy costs nothing until shown; later changes
// to the source do not reach it. Returns the target number, 0 when the
// source does not exist or a side is below 1.
int CopyImageResized(int source, int number, int width, int height);

// Encoders. Transparent pixels are composed over white first, so the files
// carry no alpha. An empty result means the image does not exist or the
// encoder failed.
// PNG, colour type 2 (RGB), 8 bits a channel, not interlaced.
QByteArray EncodePng24(int number);
// PNG, colour type 3 (palette of up to 256 colours chosen for the picture),
// Floyd-Steinberg dithered, deflate level 9, no row filter, not interlaced.
QByteArray EncodePng8(int number);
// JPEG (JFIF, 24-bit) with quality 0-10 (x10 on the usual scale); the first
// segment after SOI is APP0 and nothing else comes before it.
QByteArray EncodeJpeg(int number, int quality);

// Single pixels, in the image's own pixels. Colours are 0xAABBGGRR; a 24-bit
// image always reads alpha 0xFF. Reads outside the image give 0; writes
// outside it are ignored. Writing replaces the pixel (no blending).
quint32 ImagePixel(int number, int x, int y);
void SetImagePixel(int number, int x, int y, quint32 abgr);

// Gives a copy of the pixels (as ARGB32 premultiplied or RGB32); a null
// image when number does not exist. For tests and for putting on screen.
QImage ImageCopy(int number);
// Stores image under number (kNewImage: a new one); returns the number, 0
// when the image is null.
int StoreImage(const QImage& image, int number = kNewImage);

// The image object itself, for drawing into. Stays valid until the number is
// freed or replaced. nullptr when it does not exist.
QImage* ImageObject(int number);

// Frees every image; numbering carries on (a freed number stays used).
void FreeAllImages();

}  // namespace tk

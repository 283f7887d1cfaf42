#pragma once

// The text form in which a picture is uploaded: the picture encoded as a
// JPEG (quality 9 of 10) and as an 8-bit palette PNG (Floyd-Steinberg
// dithered), both composed over white, and the shorter file written as
// Base64url without "=".

#include <QByteArray>
#include <QString>

namespace qm {

// The upload encoding of numbered image `image`; empty when the image does
// not exist or neither encoding succeeds. The image is not changed. Both
// encodings are made in full: tens of milliseconds for a portrait.
QString EncodeImageForUpload(int image);

// The file that travels: the JPEG when it is shorter, else the PNG; a failed
// (empty) encoding loses to the other; empty when both failed.
const QByteArray& ChooseUploadFile(const QByteArray& jpeg, const QByteArray& png);

}  // namespace qm

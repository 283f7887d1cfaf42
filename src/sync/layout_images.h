#pragma once

// Fetching, before a page is built or while a layout is edited, the school
// images that a layout's custom surface scripts name, so that drawing finds
// them loaded and never has to download.

#include <QString>
#include <QtGlobal>
#include "core/credentials.h"

namespace qm {

// Loads every image of the image table that an image line of `script`
// ("logo", "image", "portrait", "formphoto", "classphoto" with a name after
// the ":") names, through DownloadImage: at most one request per image, none
// for an image loaded already or a name the table does not hold. A name only
// ever selects a slot of the table. statusBar: the status bar whose progress
// moves while a request waits, 0 for none. Returns 0.
int RequestCustomSurfaceImages(const Credentials& credentials, const QString& script,
                               int statusBar);

// The same for the script of every Custom Surface section of layout profile
// `profileId` in profileList that is not switched off: type 11 records of an
// advanced list, "F" records of a normal one. An unknown profile asks for
// nothing. Returns 0. User-interface thread; blocks while images download.
int ScanLayoutImages(const Credentials& credentials, qint32 profileId, int statusBar);

}  // namespace qm

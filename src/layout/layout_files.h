#pragma once

// Layout files (".pfl"): one layout profile carried from one school's account
// to another. The writer puts the layout's settings, the subjects its
// sections name (by name and bank, as ids differ between accounts) and its
// sections in readable form into a preference file. The import finds or
// creates those subjects, rebuilds the section list with the school's own
// subject ids and adds the layout, or replaces the one of the same name.
// User-interface thread only: the service calls pump events while they wait.

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include "core/credentials.h"
#include "core/request_result.h"

namespace qm {

struct ProfileRecord;

// What an import asks of the service. Uploads say whether they were done and
// why not; the downloads refill subjectList and profileList, forced.
class LayoutImportService {
public:
    virtual ~LayoutImportService() = default;
    virtual RequestResult UploadNewSubject(const QString& name, const QString& bank) = 0;
    virtual RequestResult UploadNewProfile(const QString& name, const QString& sectionList, qint64 advanced,
                                           qint64 orientation) = 0;
    virtual RequestResult UploadChangedProfile(qint32 profileId, const QString& name, const QString& sectionList,
                                               qint64 advanced, qint64 orientation) = 0;
    virtual void DownloadSubjects() = 0;
    virtual void DownloadProfiles() = 0;
};

// The online service for one account and teacher.
class ServiceLayoutImport final : public LayoutImportService {
public:
    ServiceLayoutImport(const QString& accountCode, const Credentials& credentials);
    RequestResult UploadNewSubject(const QString& name, const QString& bank) override;
    RequestResult UploadNewProfile(const QString& name, const QString& sectionList, qint64 advanced,
                                   qint64 orientation) override;
    RequestResult UploadChangedProfile(qint32 profileId, const QString& name, const QString& sectionList,
                                       qint64 advanced, qint64 orientation) override;
    void DownloadSubjects() override;
    void DownloadProfiles() override;

private:
    QString accountCode_;
    Credentials credentials_;
};

// Larger files are refused before they are read.
inline constexpr qint64 kLayoutFileSizeLimit = 16 * 1024 * 1024;
// The most subjects one file can name; further subject groups are ignored.
inline constexpr qint32 kLayoutFileSubjectLimit = 10000;

// Reads the file and imports it: the empty text on success, else the text to
// show ("File is empty!", "Unable to allocate memory, file too big?",
// "Unable to open file!" or the import's own).
QString LoadLayoutFile(const QString& path, LayoutImportService& service);
QString LoadLayoutFile(const QString& path, const QString& accountCode, const Credentials& credentials);

// Imports the text of a layout file; sets layoutFiles.lastImportedLayoutName
// once the layout is uploaded, and refreshes the lists of the open windows.
// The empty text on success, else the text to show. Cost: linear in the
// text, plus the subjects named times subjectList.
QString ImportLayoutFile(const QString& text, LayoutImportService& service);
// The same for the file's bytes (UTF-8), read in place: the import holds the
// bytes and the section list it builds, never the file as text.
QString ImportLayoutFileBytes(QByteArray bytes, LayoutImportService& service);
// `frontPage` is the setup window's Frontpage choice (1 Yes, 0 No); a
// layout file carries its front page as sections, so it changes nothing.
QString ImportLayoutFile(const QString& text, const QString& accountCode, const Credentials& credentials, int frontPage = 1);

// The whole file for `profile`, as written to disk. Numbers the subjects
// named through subjectList's exportNumber. Cost: linear in the records
// times subjectList.
QByteArray LayoutFileBytes(const ProfileRecord& profile);

// The file name proposed for a layout: its name as stored, with nothing in
// it that could lead into another folder, and ".pfl".
QString ProposedLayoutFileName(const QString& layoutName);

// `name` with ".pfl" appended unless it already ends so (any case).
QString WithLayoutFileExtension(const QString& name);

// A readable one-line text back to a server text value: "±" becomes LF, "§"
// CR. An empty text stays empty.
QString EncodeImportedLayoutText(const QString& text);

}  // namespace qm

// The layout file import on any text, through a service that answers at
// once: every file is imported or refused with a message, sends at most one
// new subject per subject number it names and downloads the subjects at most
// once, and succeeds exactly when it sends a layout.

#include "fuzz_support.h"

#include "layout/layout_files.h"
#include "model/records_state.h"
#include "model/school_records.h"

using namespace qm;

namespace {

// New subjects arrive with the next download, under ids from 500.
struct QuickService final : LayoutImportService {
    int created = 0;
    int downloads = 0;
    QList<SubjectRecord> pending;
    bool sent = false;

    RequestResult UploadNewSubject(const QString& name, const QString& bank) override {
        SubjectRecord subject;
        subject.id = 500 + created++;
        subject.name = name;
        subject.bank = bank.section(u',', 0, 0);
        pending.append(subject);
        return RequestResult::Ok();
    }
    RequestResult UploadNewProfile(const QString&, const QString&, qint64, qint64) override {
        sent = true;
        return RequestResult::Ok();
    }
    RequestResult UploadChangedProfile(qint32, const QString&, const QString&, qint64, qint64) override {
        sent = true;
        return RequestResult::Ok();
    }
    void DownloadSubjects() override {
        ++downloads;
        schoolRecords.subjectList += pending;
        pending.clear();
    }
    void DownloadProfiles() override {}
};

SubjectRecord School(qint32 id, const char* name, const char* bank) {
    SubjectRecord subject;
    subject.id = id;
    subject.name = QString::fromUtf8(name);
    subject.bank = QString::fromUtf8(bank);
    return subject;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartLogicLayers();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    schoolRecords.subjectList = {School(-20, "Mathematics", "Maths"), School(12, "Forest School", "Forest School"),
                                 School(14, "!Art", "Art"), School(15, "French", "languages")};
    ProfileRecord existing;
    existing.id = 9;
    existing.name = QStringLiteral("Year 3");
    schoolRecords.profileList = {existing};
    QuickService service;
    const QString result = ImportLayoutFile(QString::fromUtf8(fuzz::Bytes(data, size)), service);
    fuzz::FuzzCheck(service.downloads <= 1, "the subjects are downloaded at most once");
    fuzz::FuzzCheck(service.created <= kLayoutFileSubjectLimit, "a subject number is created at most once");
    fuzz::FuzzCheck(result.isEmpty() == service.sent, "a layout is sent exactly when the import succeeds");
    return 0;
}

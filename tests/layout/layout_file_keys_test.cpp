// The keys of a layout file's groups as the import reads them: each key in
// any letter case, a missing key as its default, and a key that belongs to
// another group, or to none, passed over. What the import sends shows what
// was read.

#include "layout/layout_files.h"

#include <gtest/gtest.h>

#include "core/server_text.h"
#include "layout/layout_state.h"
#include "model/records_state.h"
#include "model/school_records.h"
#include "model/vocabulary_tables.h"
#include "support/recording_sinks.h"

namespace qm {
namespace layout_file_keys {
namespace {

using namespace Qt::StringLiterals;

SubjectRecord Subject(qint32 id, const QString& name, const QString& bank) {
    SubjectRecord s;
    s.id = id;
    s.name = name;
    s.bank = bank;
    return s;
}

// New subjects arrive with the next subjects download, under ids from 500.
struct SendLog : LayoutImportService {
    QStringList sent;
    // Subjects uploaded but not yet in the school's list. The upload returns no id, so the import
    // can learn it only from the list after a download.
    QList<SubjectRecord> pending;
    qint32 nextId = 500;

    qm::RequestResult UploadNewSubject(const QString& name, const QString& bank) override {
        sent << u"subject "_s + name + u" | "_s + bank;
        // A language arrives as "languages,Castellano,Spain"; only the part before the first comma
        // is kept as the bank. Ids follow the order of the uploads, so in the first case Chess is
        // 500 and Spanish 501.
        pending << Subject(nextId++, name, bank.section(u',', 0, 0));
        return qm::RequestResult::Ok();
    }
    qm::RequestResult UploadNewProfile(const QString& name, const QString& list, qint64 advanced, qint64 orientation) override {
        sent << u"new %1 | %2 | %3 %4"_s.arg(name, list).arg(advanced).arg(orientation);
        return qm::RequestResult::Ok();
    }
    // Logs no details because no case should come here: the layout list is emptied before each
    // import, so there is nothing to replace, and a "changed" would fail the comparison.
    qm::RequestResult UploadChangedProfile(qint32, const QString&, const QString&, qint64, qint64) override {
        sent << u"changed"_s;
        return qm::RequestResult::Ok();
    }
    void DownloadSubjects() override {
        sent << u"getsubjects"_s;
        // Empties pending after adding it, so that a second download would not add the same
        // subjects again.
        schoolRecords.subjectList += pending;
        pending.clear();
    }
    void DownloadProfiles() override { sent << u"getprofiles"_s; }
};

// The expected lists hold texts in the server's encoding, so they are built with the same function
// and not typed out.
QString T(const char* plain) { return EncodeServerText(QString::fromUtf8(plain)); }

// Lines of a file and the calls its import should make, in order. The uploaded list in "sent" is
// the proof of what was read, since a key that was ignored leaves its default there.
struct KeyCase {
    const char* what;
    QStringList file;
    QStringList sent;
};

TEST(LayoutFileKeys, KeysReadInAnyCaseMissingOnesAsDefaultsOthersPassedOver) {
    FillVocabularyTables();
    test::RecordingSinks sinks;
    // A normal list starts with the border digit, then has records parted by colons. In the first
    // case "2S,500,..." is border 2 and a subject section whose file number 1 became id 500;
    // pre-text, text and post-text follow, then 10,20,30,40 for the heights and words. Missing
    // numbers are sent as 0 and missing texts as nothing, as in "S,0,,,,0,0,0,0". The advanced
    // form has no leading digit: "12,1,-20,30" is type 12, border 1, Maths and height 30. In the
    // last case one blank after the = is dropped and a second kept, so the text is " two".
    const KeyCase cases[] = {
        {"every key of the normal form in odd letter case",
         {u"[sEtTiNgS]"_s, u"aDvAnCeD = 0"_s, u"oRiEnTaTiOn = 1"_s, u"nAmE = Odd Case"_s, u"nOsUbJeCtS = 2"_s,
          u"bOrDeR = 2\t; Round"_s, u"[sUbJeCt1]"_s, u"nAmE = Chess"_s, u"bAnK = Games"_s, u"[SUBJECT2]"_s,
          u"NAME = Spanish"_s, u"BANK = languages"_s, u"lAnGuAgE = Castellano"_s, u"cOuNtRy = Spain"_s,
          u"[sEcTiOn1]"_s, u"tYpE = s\t; Subject"_s, u"sUbJeCt = 1"_s, u"pReTeXt = Before"_s, u"tExT = During"_s,
          u"pOsTtExT = After"_s, u"mInHeIgHt = 10"_s, u"mAxHeIgHt = 20"_s, u"mInWoRdS = 30"_s,
          u"mAxWoRdS = 40"_s, u"[SECTION2]"_s, u"TYPE = f"_s, u"TEXT = Front"_s, u"HEIGHT = 2500"_s,
          u"BREAK = 1"_s, u"[Section3]"_s, u"Type = g"_s, u"Subject = 2"_s, u"GRID = $x"_s, u"Height = 7"_s,
          u"Text = Grid"_s},
         {u"subject Chess | Games"_s, u"subject Spanish | languages,Castellano,Spain"_s, u"getsubjects"_s,
          u"new Odd Case | 2S,500,"_s + T("Before") + u',' + T("During") + u',' + T("After") +
              u",10,20,30,40:F,"_s + T("Front") + u",2500,1:G,501,"_s + T("Grid") + u",7,"_s + T("$x") + u" | 0 1"_s,
          u"getprofiles"_s}},
        {"the advanced form's section border in odd case",
         {u"[Settings]"_s, u"ADVANCED = 1"_s, u"Name = Adv"_s, u"NoSubjects = 1"_s, u"[Subject1]"_s,
          u"Name = Maths"_s, u"Bank = maths"_s, u"[Section1]"_s, u"tYpE = 12\t; Grid"_s, u"bOrDeR = 1"_s,
          u"sUbJeCt = 1"_s, u"hEiGhT = 30"_s, u"gRiD = $g"_s, u"tExT = t"_s},
         {u"new Adv | 12,1,-20,30,"_s + T("$g") + u',' + T("t") + u" | 1 0"_s, u"getprofiles"_s}},
        {"missing keys: no form, orientation, border, name, subject count or section values",
         {u"[Settings]"_s, u"; nothing set"_s, u"[Section1]"_s, u"Type = S"_s, u"[Section2]"_s, u"Type = F"_s},
         {u"new  | 0S,0,,,,0,0,0,0:F,,0,0 | 0 0"_s, u"getprofiles"_s}},
        {"a subject's name stands in for its missing bank and language, never for given ones",
         {u"[Settings]"_s, u"Name = Names"_s, u"NoSubjects = 3"_s, u"[Subject1]"_s, u"Bank = Languages"_s,
          u"Name = Italian"_s, u"[Subject2]"_s, u"Name = Chess"_s, u"[Subject3]"_s, u"Bank = Music"_s,
          u"[Section1]"_s, u"Type = <"_s, u"Subject = 1"_s, u"[Section2]"_s, u"Type = >"_s, u"Subject = 2"_s,
          u"[Section3]"_s, u"Type = <"_s, u"Subject = 3"_s},
         {u"subject Italian | Languages,Italian,"_s, u"subject Chess | Chess"_s, u"getsubjects"_s,
          u"new Names | 0<,500:>,501:<,0 | 0 0"_s, u"getprofiles"_s}},
        {"keys of other groups, and of none, are passed over",
         {u"[Settings]"_s, u"Name = Keys"_s, u"NoSubjects = 1"_s, u"Type = 5"_s, u"NoSections = 9"_s, u"Text = x"_s, u"Subject = 3"_s,
          u"Bank = Art"_s, u"Colour = red"_s, u"[Subject1]"_s, u"Name = Chess"_s, u"Type = 4"_s, u"Height = 3"_s,
          u"Advanced = 1"_s, u"[Section1]"_s, u"Type = s"_s, u"Name = Wrong"_s, u"Bank = x"_s, u"Language = y"_s,
          u"NoSubjects = 99"_s, u"Orientation = 1"_s, u"Advanced = 1"_s, u"Colour = red"_s, u"Subject = 1"_s},
         {u"subject Chess | Chess"_s, u"getsubjects"_s, u"new Keys | 0S,500,,,,0,0,0,0 | 0 0"_s, u"getprofiles"_s}},
        {"a key with blanks around it, a value with a comment",
         {u"[Settings]"_s, u"   Advanced   =1"_s, u"Name=Blanks"_s, u"[Section1]"_s, u"  Type  =  6 \t; Report"_s,
          u"MinWords =  \t12\t; at least"_s, u"Text =  two"_s},
         {u"new Blanks | 6,0,0,0,0,"_s + T(" two") + u",12,0 | 1 0"_s, u"getprofiles"_s}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Put back for each case because DownloadSubjects adds to this global list: a Chess left
        // from the first case would be found in the next and not created.
        schoolRecords.subjectList = {Subject(-20, u"Maths"_s, u"maths"_s)};
        schoolRecords.profileList.clear();
        // A new service for each case starts again at id 500, which the expected lists count on.
        SendLog service;
        // An empty result means success; a refusal would come back as its message.
        EXPECT_EQ(ImportLayoutFile(c.file.join(u"\r\n"_s), service), QString());
        // Joined into one plain string, so a failure prints the calls as readable lines.
        EXPECT_EQ(service.sent.join(u'\n').toStdString(), c.sent.join(u'\n').toStdString());
    }
    // Checked once after all cases: none of the imports may have left a text with the sinks.
    EXPECT_EQ(sinks.Texts(), QStringList());
}

}  // namespace
}  // namespace layout_file_keys
}  // namespace qm

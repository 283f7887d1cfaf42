/*
 * Fills the global school records and report content with linked test data: subjects, paragraphs,
 * a profile and a pupil that refer to each other by id. It appends without clearing first, so a
 * second call adds the same subject ids and profile 20 again.
 */
#pragma once

// A pupil whose normal layout (profile 20) boxes `subjects` subjects, each
// with a paragraph of about 1,200 characters in report set 5.

#include <QString>

#include "model/content_state.h"
#include "model/records_state.h"

namespace bench {

inline qm::StudentRecord& AddPupilWithParagraphs(int subjects, qint32 pupilId) {
    QString layout = QStringLiteral("1");
    const QString sentence = QStringLiteral("[Forename] has worked with real care this term and reads widely. ");
    // Whole 65-character sentences are added until 1,200 is reached, which gives 19 of them, or
    // 1,235 characters.
    QString paragraphText;
    while (paragraphText.size() < 1200) paragraphText += sentence;
    for (int id = 1; id <= subjects; ++id) {
        qm::SubjectRecord subject;
        subject.id = id;
        subject.name = QStringLiteral("Subject %1").arg(id);
        qm::schoolRecords.subjectList.append(subject);
        // Two subjects give "1S,1,,,,0,0,0,0:S,2,,,,0,0,0,0": the leading 1 stands once, and a
        // colon comes before each later box.
        layout += QStringLiteral("%1S,%2,,,,0,0,0,0").arg(id == 1 ? QString() : QStringLiteral(":")).arg(id);
        qm::ParagraphRecord paragraph;
        paragraph.report_id = 5;
        paragraph.student_id = pupilId;
        paragraph.subject_id = id;
        paragraph.text = paragraphText;
        qm::reportContent.paragraphMap.insert(QString::number(1000 + id), paragraph);
    }
    qm::ProfileRecord profile;
    profile.id = 20;
    profile.advanced = 0;
    profile.sectionlist = layout;
    qm::schoolRecords.profileList.append(profile);

    qm::StudentRecord pupil;
    pupil.id = pupilId;
    pupil.profile_id = 20;
    qm::schoolRecords.studentList.append(pupil);
    // The reference points into the global list, so use it before anything else is appended or
    // removed there.
    return qm::schoolRecords.studentList.last();
}

}  // namespace bench

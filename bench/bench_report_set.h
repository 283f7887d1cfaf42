#pragma once

// The stand-in's fixture form of one generated report set (id 7, the
// school's current one): `pupils` pupils of form 101, each with a document
// (5000 + pupil) and one paragraph for each of the subjects -1 to
// -`subjects`, numbered from 100001 in pupil order. One teacher, "teacher1"
// with the password "Heather2025", may open every form.

#include <string>

namespace bench {

inline std::string GeneratedReportSet(int pupils, int subjects) {
    const std::string text =
        "[Forename] has worked hard in [subject] this term and [he/she] reads with growing confidence. "
        "[He/She] should keep practising at home [?check]; well done!";
    std::string s = "{\"clock\":\"2025-03-10 10:00:00\",\"accounts\":[{\"code\":\"brackenfield\",\"customer\":4001,";
    s += "\"stamps\":{\"reports\":\"2025-03-03 09:06:00\"},\"details\":{\"report\":7},";
    s += "\"users\":[{\"id\":1,\"login\":\"teacher1\",\"fullname\":\"Teacher 1\",\"access\":\"*|*\",";
    s += "\"password\":\"Heather2025\"}],";
    s += "\"reports\":[{\"id\":7,\"name\":\"Spring 2025\",\"layout_id\":1,\"documents\":\"2025-03-03 15:00:00\"}],";
    std::string students = "\"students\":[";
    std::string documents = "\"documents\":[";
    std::string paragraphs = "\"paragraphs\":[";
    int paragraph = 100000;
    for (int pupil = 1; pupil <= pupils; ++pupil) {
        const std::string id = std::to_string(pupil);
        const std::string document = std::to_string(5000 + pupil);
        if (pupil > 1) {
            students += ',';
            documents += ',';
        }
        students += "{\"id\":" + id + ",\"forename\":\"Pupil\",\"surname\":\"" + id + "\",\"form_id\":101}";
        documents += "{\"id\":" + document + ",\"state_id\":2,\"student_id\":" + id +
                     ",\"form_id\":101,\"report_id\":7,\"year\":3,\"year_id\":3}";
        for (int subject = 1; subject <= subjects; ++subject) {
            if (paragraph > 100000) paragraphs += ',';
            paragraphs += "{\"id\":" + std::to_string(++paragraph) + ",\"report_id\":7,\"document_id\":" + document +
                          ",\"student_id\":" + id + ",\"subject_id\":-" + std::to_string(subject) +
                          ",\"state_id\":2,\"assessment_id\":2,\"assesstext\":\"\",\"words\":27,\"user_id\":1," +
                          "\"created_on\":\"2025-02-10 16:00:00\",\"updated_on\":\"2025-03-03 15:00:00\"," +
                          "\"locked\":\"\",\"body\":\"" + text + "\",\"grade\":\"EXS\",\"scaler\":0}";
        }
    }
    s += students + "]," + documents + "]," + paragraphs + "]}]}";
    return s;
}

}  // namespace bench

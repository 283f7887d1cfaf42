// A school data transfer file nested far deeper than any school's is refused
// at the line where it goes too deep, and none of its pupils is imported.

#include <gtest/gtest.h>

#include <QByteArray>

#include "model/pupil_import.h"
#include "model/records_state.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// A file of one pupil, then `depth` elements nested one a line, each under
// `parent` elements of the pupil's own path.
QByteArray NestedFile(int depth, bool insidePupil) {
    QByteArray text = "<?xml version=\"1.0\"?>\n<CTfile><CTFpupilData>\n"
                      "<Pupil><UPN>A1</UPN><Forename>Ann</Forename><Surname>Ash</Surname></Pupil>\n";
    text += insidePupil ? "<Pupil><Forename>Bo</Forename>\n" : "<Other>\n";
    for (int i = 0; i < depth; ++i) text += "<x>\n";
    for (int i = 0; i < depth; ++i) text += "</x>";
    text += insidePupil ? "</Pupil>" : "</Other>";
    text += "\n</CTFpupilData></CTfile>\n";
    return text;
}

TEST(CtfNesting, FilesNestedBeyondTheLimitAreRefusedWithTheirLine) {
    schoolRecords.reset();
    const struct {
        const char* what;
        int depth;
        bool insidePupil;
        bool refused;
        qint64 line;  // of the element that goes too deep
    } cases[] = {
        {"a few levels inside a pupil", 20, true, false, 0},
        {"up to the limit", 253, false, false, 0},
        {"one level beyond", 254, false, true, 258},
        {"far beyond, inside a pupil", 100000, true, true, 258},
        {"far beyond, outside the pupils", 100000, false, true, 258},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CtfOutcome outcome = ReadCtfRows(NestedFile(c.depth, c.insidePupil));
        if (!c.refused) {
            ASSERT_EQ(outcome.read, CtfRead::Read) << outcome.error.toStdString();
            EXPECT_EQ(outcome.batch.rows.size(), c.insidePupil ? 2u : 1u);
            continue;
        }
        EXPECT_EQ(outcome.read, CtfRead::Error);
        EXPECT_EQ(outcome.error, u"Elements are nested more than 256 deep."_s);
        EXPECT_EQ(outcome.line, c.line);
        EXPECT_TRUE(outcome.batch.rows.empty());
        EXPECT_EQ(outcome.batch.counts.added, 0);
        EXPECT_TRUE(CtfErrorMessage(outcome).contains(u"Line %1, position"_s.arg(c.line)));
    }
}

}  // namespace
}  // namespace qm

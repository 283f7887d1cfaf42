// Report as PDF, one file a pupil, for the demo pupils whose names have
// letters beyond a-z: the files are named with those letters made plain, and
// poppler reads each file.

#include "app/output_commands_fixture.h"

#include <QFile>

namespace output_test {
namespace {

struct AccentedFileNames : OutputCommandsTest {};

TEST_F(AccentedFileNames, SeparatePdfFilesKeepThePupilsNamesInPlainLetters) {
    std::vector<int> rows;
    QStringList expected;
    for (int row = 0; row < int(ListedStudentRows().size()); ++row) {
        const StudentRecord& pupil = ListedStudentRows()[size_t(row)];
        const struct {
            const char* surname;
            const char* plain;
        } accented[] = {{"Clarke", "Clarke, Zoe"}, {"Kowalski", "Kowalski, Lukasz"}};
        for (const auto& a : accented)
            if (pupil.surname == QLatin1String(a.surname)) {
                rows.push_back(row);
                expected << pupil.upn + QStringLiteral(" - ") + QLatin1String(a.plain) + QStringLiteral(" - Spring 2025.pdf");
            }
    }
    ASSERT_EQ(rows.size(), 2u) << "the demo school's Zoë Clarke and Łukasz Kowalski";
    OpenRow(rows[0]);
    for (StudentRecord& row : ListedStudentRows()) row.selected = 0;
    for (int row : rows) ListedStudentRows()[size_t(row)].selected = 1;
    recorded.answers = {kAnswerNo, kAnswerNo};
    Answer({out.path()});
    Command(91);

    expected.sort();
    ASSERT_EQ(PdfFilesOut(), expected);
    for (const QString& name : expected) {
        SCOPED_TRACE(name.toStdString());
        test::ExpectQpdfAccepts(outFolder + name);
        EXPECT_GT(Pages(outFolder + name), 0);
    }
}

}  // namespace
}  // namespace output_test

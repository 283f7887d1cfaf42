#include "core/output_file_names.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace qm {
namespace {

// One run's names in the order the pupils come.
TEST(OutputFileNamesTest, OneRun)
{
    const struct {
        QStringList bases;
        QStringList names;
    } cases[] = {
        {{"A - Ann", "B - Bob"}, {"A - Ann", "B - Bob"}},
        {{"Ann", "Ann", "Ann"}, {"Ann", "Ann (2)", "Ann (3)"}},
        // Case-blind file systems would see one file.
        {{"Ann Lee", "ann lee"}, {"Ann Lee", "ann lee (2)"}},
        // A pupil really named like a numbered one is not overwritten either.
        {{"Ann", "Ann (2)", "Ann", "Ann (2)"}, {"Ann", "Ann (2)", "Ann (3)", "Ann (2) (2)"}},
        {{"", "", "report"}, {"report", "report (2)", "report (3)"}},
    };
    for (const auto& c : cases) {
        OutputFileNames run;
        QStringList names;
        for (const QString& base : c.bases) names.append(run.Take(base));
        EXPECT_EQ(names, c.names) << c.bases.join(u'|').toStdString();
    }
}

}  // namespace
}  // namespace qm

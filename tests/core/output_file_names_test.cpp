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

// A name too long for the file system is cut to fit with its extension and
// a twin's number; what keeps the pupils' files apart stays whole.
TEST(OutputFileNamesTest, ALongNameIsCutToFitKeepingTheUpnAndTheSetsName)
{
    const QString upn = QStringLiteral("A123456789012");
    const QString set = QStringLiteral("Spring Term Report 2025");
    const QString longName = QStringLiteral("Anastasia-Guinevere ") + QString(120, u'x') +
                             QStringLiteral(" Fotheringham-Montgomery ") + QString(120, u'y');
    const qsizetype room = kMaxFileNameBytes - 4 - 7;  // ".pdf" and " (9999)"
    const struct {
        const char* what;
        QString base;
        QStringList kept;
        QString starts;
        QString ends;
    } cases[] = {
        {"short enough", upn + QStringLiteral(" - Ann Lee - ") + set, {upn, set}, upn + QStringLiteral(" - Ann Lee"), set},
        {"the name is cut", upn + QStringLiteral(" - ") + longName + QStringLiteral(" - ") + set, {upn, set},
         upn + QStringLiteral(" - Anastasia-Guinevere xxx"), QStringLiteral("y - ") + set},
        {"fields in another order", longName + QStringLiteral(" - ") + upn, {upn, set},
         QStringLiteral("Anastasia-Guinevere xxx"), QStringLiteral("y - ") + upn},
        {"a set's name too long as well", upn + QStringLiteral(" - Ann Lee - ") + QString(300, u's'), {upn, QString(300, u's')},
         upn + QStringLiteral(" - sss"), QStringLiteral("sss")},
        {"nothing kept", QString(400, u'n'), {}, QStringLiteral("nnn"), QStringLiteral("nnn")},
        {"letters of two bytes", upn + QStringLiteral(" - ") + QString(200, QChar(0x00EB)) + QStringLiteral(" - ") + set,
         {upn, set}, upn + QStringLiteral(" - \u00EB"), QStringLiteral("\u00EB - ") + set},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString fitted = FitFileName(c.base, QStringLiteral(".pdf"), c.kept);
        EXPECT_LE(fitted.toUtf8().size(), room);
        EXPECT_TRUE(fitted.startsWith(c.starts)) << fitted.toStdString();
        EXPECT_TRUE(fitted.endsWith(c.ends)) << fitted.toStdString();
        if (c.base.toUtf8().size() <= room) {
            EXPECT_EQ(fitted, c.base);
        } else {
            EXPECT_GE(fitted.toUtf8().size(), room - 2) << "cut no further than it must";
        }
    }
    // Twins by name stay apart by their UPNs.
    const QString a = FitFileName(QStringLiteral("A1 - ") + longName + QStringLiteral(" - ") + set, QStringLiteral(".rtf"),
                                  {QStringLiteral("A1"), set});
    const QString b = FitFileName(QStringLiteral("B2 - ") + longName + QStringLiteral(" - ") + set, QStringLiteral(".rtf"),
                                  {QStringLiteral("B2"), set});
    EXPECT_NE(a, b);
}

}  // namespace
}  // namespace qm

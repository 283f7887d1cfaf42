/*
 * Drives the toolkit's requesters and its system-open call without a user at the screen. With the
 * script active, a requester takes the next prepared answer and logs how it was opened; once the
 * answers run out it reports a cancel. Two tests leave the script off and work the real Qt dialogs
 * from a timer callback queued before the blocking call. The script and the open record are
 * globals in tk, so each test holds a guard that resets both when it ends.
 */
#include "toolkit/requesters.h"
#include "toolkit/system.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFontComboBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QTimer>
#include <gtest/gtest.h>


namespace {

// Resetting in the destructor also covers a test that an ASSERT ends early. A script left active
// would feed the real-dialog tests prepared answers instead of opening their dialogs.
struct ScriptGuard {
    ~ScriptGuard() {
        tk::requesterScript.reset();
        tk::systemOpenRecord.reset();
    }
};

TEST(RequesterScriptTest, AnswersInOrderAndRecordsEachOpening) {
    ScriptGuard guard;
    tk::requesterScript.active = true;
    // The trailing slash and the trailing space must come back untouched: the requesters hand text
    // over without trimming. The colour is written as decimal text and is returned as a number.
    tk::requesterScript.answers = {QStringLiteral("/tmp/out/"), QStringLiteral("12 "), QStringLiteral("255"),
                                   QStringLiteral("/tmp/a.rtf")};
    EXPECT_EQ(tk::ChooseFolder(QStringLiteral("Destination folder"), QStringLiteral("/start")),
              QStringLiteral("/tmp/out/"));
    EXPECT_EQ(tk::AskText(QStringLiteral("T"), QStringLiteral("Enter:"), QStringLiteral("x")), QStringLiteral("12 "));
    EXPECT_EQ(tk::ChooseColour(0x00FF00, QStringLiteral("Colour")), 255);
    EXPECT_EQ(tk::ChooseOpenFile(QStringLiteral("Source"), QStringLiteral("RTF document|*.rtf"), QString()),
              QStringLiteral("/tmp/a.rtf"));
    // Nothing left: every further requester is cancelled.
    EXPECT_EQ(tk::ChooseSaveFile(QStringLiteral("Save"), QStringLiteral("a.pdf"), QString()), QString());
    // A cancelled colour is -1, as 0 is itself a colour in range.
    EXPECT_EQ(tk::ChooseColour(0), -1);

    // Four answered calls and two cancelled ones make six, so a cancel is recorded too. This must
    // be an ASSERT, since the lines below index the list.
    ASSERT_EQ(tk::requesterScript.calls.size(), 6u);
    const auto& calls = tk::requesterScript.calls;
    EXPECT_EQ(calls[0].kind, QStringLiteral("folder"));
    EXPECT_EQ(calls[0].start, QStringLiteral("/start"));
    EXPECT_EQ(calls[1].prompt, QStringLiteral("Enter:"));
    EXPECT_EQ(calls[1].start, QStringLiteral("x"));
    // The starting colour is recorded as decimal text, here "65280".
    EXPECT_EQ(calls[2].start, QString::number(0x00FF00));
    EXPECT_EQ(calls[3].patterns, QStringLiteral("RTF document|*.rtf"));
    EXPECT_EQ(calls[4].kind, QStringLiteral("save"));
    // For a save requester the prompt field carries its second argument, the file name.
    EXPECT_EQ(calls[4].prompt, QStringLiteral("a.pdf"));
}

TEST(RequesterScriptTest, BadColourAnswersCountAsCancel) {
    ScriptGuard guard;
    tk::requesterScript.active = true;
    // One is no number, one is 0xFFFFFF + 1 and so just past the 24-bit range, and one is
    // negative.
    tk::requesterScript.answers = {QStringLiteral("red"), QStringLiteral("16777216"), QStringLiteral("-1")};
    for (int i = 0; i < 3; ++i) EXPECT_EQ(tk::ChooseColour(0), -1) << i;
}

// Cancel is a null text, an empty answer given with OK the empty one: a
// caller that keeps a field on Cancel must still empty it on an empty OK.
TEST(RequesterScriptTest, AskTextTellsCancelFromAnEmptyAnswer) {
    ScriptGuard guard;
    tk::requesterScript.active = true;
    tk::requesterScript.answers = {QStringLiteral(""), QString(), QStringLiteral("B")};
    const struct {
        const char* what;
        bool cancelled;
        QString text;
    } rows[] = {{"empty answer", false, QString()}, {"Cancel", true, QString()}, {"typed", false, "B"},
                {"nothing left", true, QString()}};
    for (const auto& row : rows) {
        const QString answer = tk::AskText(QStringLiteral("Grade name"), QString(), QStringLiteral("A"));
        // QString's == treats a null and an empty string as equal, so the text comparison alone
        // would pass for a Cancel; isNull() is what tells them apart.
        EXPECT_EQ(answer.isNull(), row.cancelled) << row.what;
        EXPECT_EQ(answer, row.text) << row.what;
    }
}

// The same through the real dialog: its line edit emptied, then OK or Cancel.
TEST(RequesterScriptTest, TheRealDialogTellsCancelFromAnEmptyAnswer) {
    ScriptGuard guard;
    const struct {
        const char* what;
        bool accept;
    } rows[] = {{"OK with the field emptied", true}, {"Cancel", false}};
    for (const auto& row : rows) {
        // AskText blocks in the dialog's own event loop, so the callback has to be queued first;
        // it fires once that loop runs. The captured references stay valid because the call
        // returns only after the dialog has closed.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QLineEdit*>()->clear();
            row.accept ? dialog->accept() : dialog->reject();
        });
        const QString answer = tk::AskText(QStringLiteral("Values"), QStringLiteral("Values"), QStringLiteral("1,2"));
        EXPECT_EQ(answer.isNull(), !row.accept) << row.what;
        // Holds for both rows, as a null string is empty too. It also shows that the initial "1,2"
        // is not handed back.
        EXPECT_TRUE(answer.isEmpty()) << row.what;
    }
}

// The font dialog of our own: it opens on the family the name stands for
// here, and gives a colour back only when it was opened with one.
TEST(RequesterScriptTest, TheFontDialogAnswersWithAColourOnlyWhenItHadOne) {
    ScriptGuard guard;
    const struct {
        const char* what;
        qint64 colour;
        bool tickItalic;
        bool accept;
        // 1 is the bold passed in, 3 is bold with the ticked italic added. The 0 of the Cancel row
        // is never compared.
        int traits;
    } rows[] = {{"opened with a colour", 0x0000A0, false, true, 1},
                {"opened without", -1, true, true, 3},
                {"Cancel", 0x0000A0, false, false, 0}};
    for (const auto& row : rows) {
        QString shownFamily;
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // Read while the dialog is still open, and compared after ChooseFont has returned.
            shownFamily = dialog->findChild<QFontComboBox*>()->currentFont().family();
            // Only the first row passes both conditions, so one picture is left in the temp
            // folder.
            if (row.colour >= 0 && row.accept) dialog->grab().save(QDir::temp().filePath(QStringLiteral("font_dialog.png")));
            for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
                if (box->text() == QStringLiteral("Italic") && row.tickItalic) box->setChecked(true);
            row.accept ? dialog->accept() : dialog->reject();
        });
        const auto chosen = tk::ChooseFont({QStringLiteral("Arial"), 12, tk::kTraitBold, row.colour});
        // Arial is asked for, yet Liberation Sans is expected, so this needs a machine whose font
        // matching maps the one to the other.
        EXPECT_EQ(shownFamily, QStringLiteral("Liberation Sans")) << row.what;
        ASSERT_EQ(chosen.has_value(), row.accept) << row.what;
        if (!chosen) continue;
        EXPECT_EQ(chosen->family, QStringLiteral("Liberation Sans")) << row.what;
        EXPECT_EQ(chosen->pointSize, 12) << row.what;
        EXPECT_EQ(chosen->traits, row.traits) << row.what;
        EXPECT_EQ(chosen->colour, row.colour) << row.what;
    }
}

TEST(RequesterScriptTest, FontAnswersThatCannotBeReadCountAsCancel) {
    ScriptGuard guard;
    tk::requesterScript.active = true;
    // An answer reads family, size, traits and an optional colour. The first four fail in turn by
    // a missing traits field, a size that is no number, an empty family and a size of zero.
    tk::requesterScript.answers = {QStringLiteral("Liberation Sans,12"), QStringLiteral("Liberation Sans,big,1"),
                                   QStringLiteral(",12,1"), QStringLiteral("Liberation Sans,0,1"),
                                   QStringLiteral("Liberation Sans,12,1,16777216")};
    for (int i = 0; i < 4; ++i) EXPECT_FALSE(tk::ChooseFont({}).has_value()) << i;
    // The fifth answer has a readable font and only its colour is one past 0xFFFFFF, so the font
    // is kept and the colour dropped.
    const auto badColour = tk::ChooseFont({});
    ASSERT_TRUE(badColour.has_value());
    EXPECT_EQ(badColour->colour, -1) << "a colour out of range is none";
}

// While recording is on, the call reports success and keeps each target as given, in order,
// whether a path or a mailto address.
TEST(SystemOpenRecordTest, RecordsInsteadOfOpening) {
    ScriptGuard guard;
    tk::systemOpenRecord.recording = true;
    EXPECT_TRUE(tk::OpenWithSystem(QStringLiteral("/tmp/preview.pdf")));
    EXPECT_TRUE(tk::OpenWithSystem(QStringLiteral("mailto:help@example.org")));
    EXPECT_EQ(tk::systemOpenRecord.opened,
              QStringList({QStringLiteral("/tmp/preview.pdf"), QStringLiteral("mailto:help@example.org")}));
}

}  // namespace

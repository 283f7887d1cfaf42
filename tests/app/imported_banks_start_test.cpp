// Custom banks imported from an older product on the main window as built:
// after the next start's catalogues the bank combo lists the converted bank
// and its statements load from the file the import wrote.

#include "app/main_window_test_support.h"

#include "app/end_of_startup.h"
#include "app/main_window_start.h"
#include "core/resource_pack.h"
#include "handlers/event_dispatch.h"
#include "model/statement_banks.h"
#include "model/statement_banks_state.h"
#include "model/vocabulary_tables.h"
#include "net/net_state.h"
#include "support/custom_bank_writer.h"
#include "support/recording_sinks.h"
#include "support/upward_stand_ins.h"
#include "text/statement_bank_reader.h"
#include "toolkit/controls.h"
#include "toolkit/menus.h"
#include "toolkit/requesters.h"
#include "ui/main_menus.h"

#include <QFile>

namespace imported_banks_start {

using namespace qm;
using namespace Qt::StringLiterals;
using main_window_test::MainWindowTest;

// Plays two runs of the program in one process: the menu command imports a custom bank, then the
// start-up catalogues are built again as on the next start. The fixture builds the main window
// with scripted requesters and two temporary folders, one holding the older product's file and one
// receiving the converted bank. The test's second half depends on the file that the first half
// wrote.
struct ImportedBanksStart : MainWindowTest {
    std::unique_ptr<test::RecordingSinks> messages;
    QTemporaryDir statements;
    QTemporaryDir older;
    qm_test::StandInStatementList listing;

    void SetUp() override {
        MainWindowTest::SetUp();
        messages = std::make_unique<test::RecordingSinks>(kAnswerYes);
        FillVocabularyTables();
        sessionFolders.reset();
        // File names are appended to this folder as they are, so it has to end in a slash.
        sessionFolders.statementsFolder = statements.path() + u"/"_s;
        listing.listBank = [](const QString&, const QString&, const StatementListing&) {};
        listing.Install();
        tk::requesterScript.reset();
        tk::requesterScript.active = true;
        BuildMainWindow();
        BuildMainMenusAndStatusBar(0);
    }
    void TearDown() override {
        tk::requesterScript.reset();
        for (int popup = 0; popup <= 20; ++popup) tk::FreePopup(popup);
        messages.reset();
        MainWindowTest::TearDown();
    }
};

TEST_F(ImportedBanksStart, TheNextStartListsTheConvertedBankInTheBankCombo) {
    QFile file(older.path() + u"/Science.ers"_s);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The expected lines at the end show the conversion: the title loses "*" and "|old", the
    // sub-heading loses "~", and the escape code with G becomes "[He/She]".
    file.write(qm_test::CustomBankFile({{0, 3, "*Science|old"}, {1, 3, "~Forces"}, {0, 0, "\x1bG can name forces."}},
                                       qm_test::CustomBankBody::Zip));
    file.close();
    // The import takes its folder from this queue instead of a dialog, so the answer must be
    // queued before the menu event.
    tk::requesterScript.answers.push_back(older.path());
    tk::Event import;
    import.kind = tk::kEventMenu;
    import.menu = 431;
    HandleMenuEvent(import);
    // The file name has "_" and "-" where the bank's name has its brackets.
    ASSERT_TRUE(QFile::exists(sessionFolders.statementsFolder + u"Science _Quillmark-.txt"_s));

    SubjectRecord science;
    science.id = -3;
    science.name = u"Science"_s;
    science.bank = u"Science (Quillmark)"_s;
    schoolRecords.subjectList = {science};
    BuildStartupCatalogues();
    // This has to stop the test on failure, because the next line reads the entry at index 1.
    ASSERT_EQ(tk::ItemCount(kBankCombo), 2);
    EXPECT_EQ(tk::ItemText(kBankCombo, 1), u"Science (Quillmark)"_s);

    const BankSources sources{ProgramPack(), sessionFolders.statementsFolder, 0};
    for (StatementBank& bank : bankLists.statementBankList) {
        if (bank.name != u"Science (Quillmark)"_s) continue;
        ASSERT_EQ(LoadStatementBank(bank, sources, nullptr), 1);
        QStringList lines;
        for (const BankLine& line : ReadStatementBank(bank).lines) lines << QString(line.tag) + u':' + line.text;
        EXPECT_EQ(lines, QStringList({u"T:Science"_s, u"L:Forces"_s, u"S:[He/She] can name forces."_s}));
        return;
    }
    // Reached only when no catalogue entry has the name, since the loop returns after the first
    // match.
    ADD_FAILURE() << "the converted bank is not in the catalogue";
}

}  // namespace imported_banks_start

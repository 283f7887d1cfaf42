// The View menu's statement bank type decides which member of a bank family
// the statement list reads: the bank is picked in the real combo by typing
// its name, the type posted as the menu posts it.

#include "app/session_window_fixture.h"

#include "core/resource_pack.h"
#include "editor/statement_list_state.h"
#include "model/statement_banks.h"
#include "ui/main_window_controls.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QThread>

namespace {

using namespace qm;
using namespace Qt::StringLiterals;

struct StatementBankTypes : session_test::SessionWindow {
    void Post(int menu) {
        tk::PostEvent(kMainWindow, menu);
        Settle();
    }

    // Keys typed into the focused combo, as a teacher picks a bank by name.
    void PickBank(const QString& typed) {
        auto* combo = qobject_cast<QComboBox*>(Widget(kBankCombo));
        ASSERT_NE(combo, nullptr);
        combo->setFocus();
        // Keys closer together than this add to the last search.
        QThread::msleep(unsigned(QApplication::keyboardInputInterval()) + 50);
        for (const QChar c : typed) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(combo, &press);
        }
        Settle();
    }

    static QStringList Tabs() {
        QStringList tabs;
        for (int i = 0; i < tk::ItemCount(kHeadingTabs); ++i) tabs << tk::ItemText(kHeadingTabs, i);
        return tabs;
    }
    static QString FirstStatement() {
        for (qint32 i = 0; i < statementList.statementHitCount; ++i)
            if (statementListTables.statementHits[size_t(i)].kind == 0) return statementListTables.statementHits[size_t(i)].text;
        return QString();
    }
};

TEST_F(StatementBankTypes, TheChosenTypePicksTheFamilyMemberOfThatType) {
    BuildCatalogues(BankSources{ProgramPack(), dataFolders.userFolder + u"statements/"_s, 0});
    Post(13);
    tk::SetState(kFavouritesToggle, 0);
    tk::SetState(kCurriculumToggle, 1);
    PickBank(u"Lit"_s);
    ASSERT_EQ(tk::GetText(kBankCombo), u"Literacy"_s);

    const struct {
        int menu;
        const char* firstTab;
        const char* firstStatement;
    } cases[] = {
        {14, "Word Reading", "E3 [He/She] can read unfamiliar"},
        {15, "Overall Progress", "[*He/She] is an enthusiastic reader"},
        {13, "Reading", "[*He/She] reads widely and often"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.menu);
        Post(c.menu);
        ASSERT_EQ(tk::GetText(kBankCombo), u"Literacy"_s);
        ASSERT_FALSE(Tabs().isEmpty());
        EXPECT_EQ(Tabs().first(), QString::fromLatin1(c.firstTab));
        EXPECT_TRUE(FirstStatement().startsWith(QString::fromLatin1(c.firstStatement))) << FirstStatement().toStdString();
    }

    // A bank with no Levels member is still listed under that type.
    Post(14);
    PickBank(u"Att"_s);
    ASSERT_EQ(tk::GetText(kBankCombo), u"Attendance"_s);
    EXPECT_GT(statementList.statementHitCount, 0);
    Widget(kStatementCanvas)->window()->grab().save(qm_test::BinaryPath(u"/statement_bank_types.png"));
}

}  // namespace

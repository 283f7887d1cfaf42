// The guides name commands by their menu paths, in bold: "**Admin → Layouts**"
// is the Layouts entry of the menu the Admin button opens. Each such path in
// README.md and docs/ must lead through the menus the program builds, from a
// toolbar button's label to the last entry, for some sign-in; a command that is
// moved or renamed fails here instead of misleading a reader.

#include "admin/teacher_setup_window.h"
#include "app/program_identity.h"
#include "app/toolbar_buttons.h"
#include "model/records_state.h"
#include "model/school_details.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "model/user_settings.h"
#include "model/vocabulary_tables.h"
#include "support/test_paths.h"
#include "toolkit/menus.h"
#include "ui/main_menus.h"
#include "ui/main_menu_state.h"
#include "ui/toolbar_state.h"
#include "ui/toolbars.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace qm {
namespace {

const QString kArrow = QStringLiteral("→");

using Path = QStringList;

// Every path through the popup's entries, item or submenu, from its top.
void CollectPaths(const std::vector<tk::MenuEntry>& entries, const Path& above, std::set<Path>& paths) {
    for (const tk::MenuEntry& entry : entries) {
        if (entry.kind == tk::MenuEntry::kSeparator) continue;
        Path path = above;
        path << entry.text;
        paths.insert(path);
        if (entry.kind == tk::MenuEntry::kSubmenu) CollectPaths(entry.entries, path, paths);
    }
}

// The toolbars' buttons that open a menu, each with every path its menu holds.
void CollectToolbarPaths(std::set<Path>& paths) {
    for (const QList<ToolbarItem>* items :
         {&toolbarItems.mainToolbarItems, &toolbarItems.editorToolbarItems, &toolbarItems.studentToolbarItems}) {
        for (const ToolbarItem& item : *items) {
            if (item.commandId <= 0 || item.commandId >= kToolbarMenuCommand) continue;
            CollectPaths(tk::PopupEntries(item.commandId), {item.label}, paths);
        }
    }
}

struct SignIn {
    int administrator;
    bool anyReportSet;
    bool pdfPreview;
};

// The sign-ins whose menus differ in entries the guide may name: the
// administrator's before and after the school's first report set (the
// set-up wizard's two names), a teacher's (the Help menu's referral entry)
// and one with "Preview using PDF" on (the Print menu's first entry).
const SignIn kSignIns[] = {
    {1, false, false},
    {1, true, false},
    {0, true, false},
    {0, true, true},
};

std::set<Path> ProgramMenuPaths() {
    std::set<Path> paths;
    for (const SignIn& signIn : kSignIns) {
        toolbarItems.reset();
        startupState.reset();
        signInState.reset();
        schoolDetails.reset();
        schoolRecords.reportList.clear();
        DetectProgramIdentityFrom(QStringLiteral("/opt/school/Quillmark"));
        SetSettingDefaults(1);
        userSettings.PDFPreview = signIn.pdfPreview ? 1 : 0;
        FillVocabularyTables();
        // The demo school's words, which the guide and its pictures use.
        schoolDetails.pupil = 1;
        schoolDetails.class_ = 1;
        schoolDetails.assessment = 1;
        signedIn.isAdministrator = signIn.administrator;
        if (signIn.anyReportSet) {
            ReportRecord report;
            report.name = QStringLiteral("Spring 2025");
            schoolRecords.reportList.append(report);
        }
        BuildMainToolbar();
        BuildEditorToolbar();
        BuildStudentToolbar();
        // The Advanced button is hidden until Ctrl+Alt+D, but its menu is built.
        BuildMainMenusAndStatusBar(signIn.administrator);
        SetWizardMenuText();
        CollectToolbarPaths(paths);
    }
    return paths;
}

struct GuidePath {
    QString file;
    Path path;
};

QString Normalised(QString text) { return text.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" ")); }

QStringList GuideFiles() {
    QStringList files = {qm_test::SourcePath(u"/README.md")};
    QDirIterator it(qm_test::SourcePath(u"/docs"), {QStringLiteral("*.md")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    files.sort();
    return files;
}

// The bold menu paths of every guide file; a "→" outside one is reported as
// a path of its own that no menu holds, so that none goes unchecked.
std::vector<GuidePath> GuidePaths(QStringList& strayArrows) {
    std::vector<GuidePath> found;
    static const QRegularExpression bold(QStringLiteral("\\*\\*([^*]+)\\*\\*"));
    for (const QString& name : GuideFiles()) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) {
            ADD_FAILURE() << "cannot read " << name.toStdString();
            continue;
        }
        const QString text = QString::fromUtf8(file.readAll());
        const QString shortName = name.mid(qm_test::SourcePath().size() + 1);
        int arrowsInPaths = 0;
        for (auto m = bold.globalMatch(text); m.hasNext();) {
            const QString inside = Normalised(m.next().captured(1));
            if (!inside.contains(kArrow)) continue;
            arrowsInPaths += int(inside.count(kArrow));
            Path path;
            for (const QString& part : inside.split(kArrow)) path << part.trimmed();
            found.push_back({shortName, path});
        }
        if (text.count(kArrow) != arrowsInPaths) strayArrows << shortName;
    }
    return found;
}

// Entries the prose places in a toolbar button's menu: '"Show tutorial"
// (Help menu)' or '"Pupil wizard" in the Admin menu'; such an entry may stand
// in a submenu of that menu.
std::vector<GuidePath> GuideMentions() {
    std::vector<GuidePath> found;
    static const QRegularExpression mention(
        QStringLiteral("\"([^\"]{2,60})\" (?:\\((?:also )?|in the )([A-Z][a-z]+) menu"));
    for (const QString& name : GuideFiles()) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QString text = Normalised(QString::fromUtf8(file.readAll()));
        for (auto m = mention.globalMatch(text); m.hasNext();) {
            const QRegularExpressionMatch match = m.next();
            found.push_back({name.mid(qm_test::SourcePath().size() + 1), {match.captured(2), match.captured(1)}});
        }
    }
    return found;
}

bool InMenu(const std::set<Path>& program, const Path& mention) {
    for (const Path& path : program)
        if (path.size() >= 2 && path.first() == mention.first() && path.last() == mention.last()) return true;
    return false;
}

// The toolbar buttons' labels that open a menu, as the program builds them.
QStringList MenuButtons(const std::set<Path>& program) {
    QStringList buttons;
    for (const Path& path : program)
        if (!buttons.contains(path.first())) buttons << path.first();
    return buttons;
}

TEST(GuideMenuPaths, EveryEntryTheProseSetsInAMenuIsInThatMenu) {
    const std::set<Path> program = ProgramMenuPaths();
    const QStringList buttons = MenuButtons(program);
    const std::vector<GuidePath> mentions = GuideMentions();
    EXPECT_GE(mentions.size(), 5u) << "the guide's menu mentions were not found";
    for (const GuidePath& g : mentions) {
        if (!buttons.contains(g.path.first())) continue;  // a menu of no toolbar button
        EXPECT_TRUE(InMenu(program, g.path))
            << g.file.toStdString() << ": \"" << g.path.last().toStdString() << "\" is not in the "
            << g.path.first().toStdString() << " menu";
    }
}

TEST(GuideMenuPaths, EveryPathTheGuidesNameLeadsThroughTheProgramsMenus) {
    const std::set<Path> program = ProgramMenuPaths();
    ASSERT_TRUE(program.count({QStringLiteral("Admin"), QStringLiteral("Layouts")}))
        << "the menus were not built as the program builds them";
    QStringList strayArrows;
    const std::vector<GuidePath> guide = GuidePaths(strayArrows);
    EXPECT_GE(guide.size(), 10u) << "the guide's menu paths were not found";
    for (const GuidePath& g : guide)
        EXPECT_TRUE(program.count(g.path)) << g.file.toStdString() << ": no menu path "
                                           << g.path.join(QStringLiteral(" → ")).toStdString();
    EXPECT_TRUE(strayArrows.isEmpty()) << "a \"→\" outside a bold menu path in "
                                       << strayArrows.join(QStringLiteral(", ")).toStdString();
}

// The check itself: paths the program has and has not, as the guide would
// write them, so that a check that passes everything cannot pass unnoticed.
TEST(GuideMenuPaths, TheProgramsMenusAreReadWithTheirToolbarButtons) {
    const std::set<Path> program = ProgramMenuPaths();
    const struct {
        Path path;
        bool held;
    } cases[] = {
        {{"Advanced", "Backup and Recovery", "Import GDPR data"}, true},
        {{"Admin", "Import GDPR data"}, false},
        {{"Backups", "GDPR Data Export"}, true},
        {{"Admin", "GDPR Data Export"}, false},
        {{"Admin", "Pupil wizard"}, true},
        {{"Admin", "Classes"}, true},
        {{"Admin", "Quickstart wizard"}, true},
        {{"Admin", "New set of reports wizard"}, true},
        {{"Help", "Refer a school scheme..."}, true},
        {{"Backups", "Report as PDF", "Report PDF Quality"}, true},
        {{"Sort", "Year"}, true},
        {{"Favourite", "Advanced", "Export favourites"}, true},
        {{"Print", "Preview as PDF"}, true},
        {{"Print", "Print", "Selected pupils"}, false},
        {{"View", "Layouts"}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(program.count(c.path) == 1, c.held) << c.path.join(QStringLiteral(" → ")).toStdString();
    // As the prose places an entry: anywhere in the button's menu.
    EXPECT_TRUE(InMenu(program, {QStringLiteral("Advanced"), QStringLiteral("Import GDPR data")}));
    EXPECT_FALSE(InMenu(program, {QStringLiteral("Admin"), QStringLiteral("Import GDPR data")}));
    EXPECT_FALSE(InMenu(program, {QStringLiteral("Admin"), QStringLiteral("GDPR Data Export")}));
}

}  // namespace
}  // namespace qm

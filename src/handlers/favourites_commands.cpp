/*
 * Turns a menu number into a change of the teacher's favourites, one text of CR-ended lines in
 * which the statement follows the first tab. Additions are filed line by line through
 * AddToFavourites; deleting and importing replace the text itself, then set the favourites bank
 * from it and list the statements again. Adding and deleting work from what was selected or
 * clicked before the command, so each checks that state first. Export and import exchange the
 * whole text with a file in a chosen folder.
 */
#include "handlers/favourites_commands.h"

#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include "core/file_writer.h"
#include "core/messages.h"
#include "editor/statement_list.h"
#include "editor/statement_list_state.h"
#include "handlers/statement_area_state.h"
#include "model/editor_choices_state.h"
#include "net/net_state.h"
#include "sync/sync_state.h"
#include "text/favourites.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/requesters.h"
#include "ui/main_window_controls.h"
#include "ui/main_window_layout.h"

namespace qm {

namespace {

// Appended to a folder without a separator, so the folder's path has to end with a slash.
const QString kFavouritesFileName = QStringLiteral("favourites.txt");

// Indexed by the menu number less the first number of its block, so 416 and 422 both give 2,
// "Good". A change of order here files favourites under the wrong heading.
const char16_t* const kFavouriteHeadings[] = {u"General", u"Excellent", u"Good",
                                              u"Satisfactory", u"Paragraphs", u"Targets"};

// A reference, so that assigning to the result or clearing it changes the teacher's own list.
QString& Favourites() { return teacherLists.favouritesText; }

// Each non-blank line of `text` filed under the heading of `command`'s row;
// `stay` keeps the statement list on its bank.
void AddFavourites(const QString& text, int headingIndex, int stay) {
    // With LF turned into CR a single split serves both line ends. A CR LF pair leaves an empty
    // piece between its two halves, which the blank test below drops.
    QString lines = text;
    lines.replace(u'\n', u'\r');
    const QString bank = tk::GetText(kBankCombo);
    const QString heading = QString::fromUtf16(kFavouriteHeadings[headingIndex]);
    for (const QString& line : lines.split(u'\r')) {
        const QString statement = line.trimmed();
        if (!statement.isEmpty()) AddToFavourites(Favourites(), bank, heading, statement, stay);
    }
}

void AddSelectedText(int menu) {
    const QString& text = editorChoices.selectedText;
    if (text.trimmed().isEmpty()) {
        ShowWarningMessage(QStringLiteral("First highlight some text to add to favourites.\r\r"
                                          "Multiple lines will be added as multiple favourites."));
        return;
    }
    AddFavourites(text, menu - kFirstNewFavouriteCommand, 0);
}

void AddClickedStatement(int menu) {
    const QString& text = statementListChoice.clickedStatementText;
    // A blank text means nothing was clicked. The heading index counts from 420 here, not from 414
    // as for the page's selection.
    if (text.trimmed().isEmpty()) {
        ShowWarningMessage(QStringLiteral("First select a statement to add to favourites."));
        return;
    }
    AddFavourites(text, menu - kFirstListFavouriteCommand, 1);
}

// The line the clicked favourite was read from, left out; a line that no
// longer holds that statement (the text changed since it was listed) is
// kept, so that no other favourite is lost.
void DeleteClickedFavourite() {
    // The index dates from an earlier click, so it is held against the present number of hits
    // before it is used.
    const qint32 index = statementListChoice.clickedStatementIndex;
    if (index < 0 || index >= statementList.statementHitCount) return;
    const StatementHit& hit = statementListTables.statementHits[size_t(index)];
    QStringList lines = Favourites().split(u'\r');
    // "a\rb\r" splits into "a", "b" and an empty piece; kept, that piece would gain a CR in the
    // rebuild and leave a blank line at the end. An empty text splits into one empty piece, so
    // last() is valid, and the range check below then returns.
    if (lines.last().isEmpty()) lines.removeLast();  // after the last line's CR
    const qsizetype number = hit.line;
    if (number < 1 || number > lines.size()) return;
    const QString& line = lines[number - 1];
    // Only the first tab separates, so a statement that holds tabs itself is still compared whole.
    const qsizetype tab = line.indexOf(u'\t');
    if (tab < 0 || QStringView(line).mid(tab + 1) != hit.text) return;
    // Read before the statements are listed again and set back afterwards, so the teacher stays on
    // the same heading tab.
    const int tabShown = tk::GetState(kHeadingTabs);
    lines.removeAt(number - 1);
    QString rebuilt;
    for (const QString& kept : std::as_const(lines)) rebuilt += kept + u'\r';
    // Stored before the bank is set and the list reloaded, since both work from the new text.
    Favourites() = rebuilt;
    SetFavouritesBank(Favourites());
    ListStatements(QStringLiteral("*favourites"), editorChoices.lastSubject, {.reload = true});
    tk::SetState(kHeadingTabs, tabShown);
    ArrangeStatementArea();
}

// For use after the whole text was replaced or emptied: the bank must have the new text before the
// list is shown again.
void ShowFavouritesAgain() {
    SetFavouritesBank(Favourites());
    ToggleFavourite(Favourites(), tk::GetText(kBankCombo), 0, QString(), 1);
    ArrangeStatementArea();
}

// Clears the favourites in memory and removes their file from the statements folder, both only
// after the teacher confirms. Without such a file remove() just returns false.
void DeleteAllFavourites() {
    if (ConfirmLoss(QStringLiteral("delete all favourites")) == 0) return;
    Favourites().clear();
    QFile::remove(sessionFolders.statementsFolder + kFavouritesFileName);
    ShowFavouritesAgain();
}

// The folder the teacher chose, ending with "/"; empty when cancelled or
// refused (the root is no place for the file).
QString ChosenFolder(const QString& title, const QString& refusal) {
    QString folder = tk::ChooseFolder(title, QString());
    if (folder.isEmpty()) return QString();
    if (folder == u"/" || folder == u"\\") {
        ShowWarningMessage(Headlined(QStringLiteral("Invalid location!"), refusal));
        return QString();
    }
    // "/home/a" becomes "/home/a/", ready for the file name.
    if (!folder.endsWith(u'/')) folder += u'/';
    return folder;
}

void ExportFavourites() {
    const QString folder =
        ChosenFolder(QStringLiteral("Export favourites"), QStringLiteral("You should choose a valid location to export to."));
    if (folder.isEmpty()) return;
    const QString path = folder + kFavouritesFileName;
    // Into a folder that is there: none is made for the teacher.
    if (!QFileInfo(folder).isDir() || !WriteFileAtomically(path, Favourites().toUtf8())) {
        ShowWarningMessage(Headlined(QStringLiteral("Favourites not exported."),
                                     QStringLiteral("Unable to write the file ") + path + u'.'));
        return;
    }
    ShowInfoMessage(QStringLiteral("Favourites exported."));
}

// The file's lines, each ended by CR alone, whatever ended them in the file.
QString FavouritesFromFile(const QByteArray& bytes) {
    QString text = QString::fromUtf8(bytes);
    // A byte order mark would otherwise count as the first character of the first line.
    if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
    // The pairs go first: with lone CRs changed before them, "a\r\nb" would become "a\n\nb" and
    // gain an empty line.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    QStringList lines = text.split(u'\n');
    // "a\nb" and "a\nb\n" both end up as "a\rb\r".
    if (lines.last().isEmpty()) lines.removeLast();
    QString result;
    for (const QString& line : std::as_const(lines)) result += line + u'\r';
    return result;
}

// The whole file, or a warning and nothing.
bool ReadFavouritesFile(const QString& path, QByteArray& bytes) {
    QFile file(path);
    // Tested in this order, so a file is opened only when it exists and is within the limit; one
    // of exactly 4 MiB still passes.
    const QString problem = !file.exists()                       ? QStringLiteral("There is no file ")
                            : file.size() > kFavouritesImportLimit ? QStringLiteral("Too large to import: ")
                            : !file.open(QIODevice::ReadOnly)     ? QStringLiteral("Unable to read the file ")
                                                                 : QString();
    if (problem.isEmpty()) {
        bytes = file.readAll();
        // readAll() returns what it got even when reading fails part way, so only the error state
        // tells a whole file from a cut one. On failure `bytes` may hold that part and must not be
        // used.
        if (file.error() == QFileDevice::NoError) return true;
    }
    ShowWarningMessage(Headlined(QStringLiteral("Favourites not imported."),
                                 (problem.isEmpty() ? QStringLiteral("Unable to read the file ") : problem) + path +
                                     u'.'));
    return false;
}

// The old favourites are replaced only once the file has been read whole. Cancelling, a failed
// read or an empty file leaves them as they were.
void ImportFavourites() {
    if (ConfirmLoss(QStringLiteral("import favourites (will overwrite existing favourites)")) == 0) return;
    const QString folder = ChosenFolder(QStringLiteral("Import favourites"),
                                        QStringLiteral("You should choose a valid location to import from."));
    if (folder.isEmpty()) return;
    QByteArray bytes;
    if (!ReadFavouritesFile(folder + kFavouritesFileName, bytes) || bytes.isEmpty()) return;
    Favourites() = FavouritesFromFile(bytes);
    ShowFavouritesAgain();
    ShowInfoMessage(QStringLiteral("Favourites imported."));
}

}  // namespace

// Each block ends where the next begins, so 419 adds from the selection and 420 from the clicked
// statement. Moving a constant moves both neighbouring blocks.
void HandleFavouritesCommand(const tk::Event& event) {
    const int menu = event.menu;
    if (menu >= kFirstNewFavouriteCommand && menu < kFirstListFavouriteCommand) AddSelectedText(menu);
    else if (menu >= kFirstListFavouriteCommand && menu < kDeleteFavouriteCommand) AddClickedStatement(menu);
    else if (menu == kDeleteFavouriteCommand) DeleteClickedFavourite();
    else if (menu == kDeleteAllFavouritesCommand) DeleteAllFavourites();
    else if (menu == kExportFavouritesCommand) ExportFavourites();
    else if (menu == kImportFavouritesCommand) ImportFavourites();
}

}  // namespace qm

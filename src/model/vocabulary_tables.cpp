/*
 * Holds the built-in word lists, templates and icon tables in a compact stored form and expands
 * them into the tables the program reads. FillVocabularyTables runs the fillers, which convert the
 * stored UTF-16 texts to QString and write them into private stores. The public names are const
 * references to those stores, so readers see the contents as soon as they are filled and cannot
 * change them through these names. Text and front page templates pass through DecodeStoredLines,
 * while grid templates are assembled from shared cells by BuildGridTemplates. Before the first
 * fill the tables are empty or zero.
 */
#include "model/vocabulary_tables.h"

#include "model/catalogue_tables.h"
#include "model/settings_state.h"

#include <algorithm>
#include <iterator>

namespace qm {

using namespace Qt::StringLiterals;

namespace {

// The public references further down are bound to these objects, so the fillers change the
// contents in place. Until the first fill the lists and maps are empty and the icon and character
// codes are 0.
std::array<SectionType, kSectionTypeSlots> sectionTypeStore;
std::array<QString, kBorderStyleSlots> borderStyleNameStore;
std::array<qint32, kBorderStyleSlots> borderStyleIconStore;
QList<TextTemplate> textTemplateStore;
QList<FrontPageTemplate> frontPageTemplateStore;
QList<GridTemplate> gridTemplateStore;
std::array<qint32, kInsertCharacterSlots> insertCharacterStore;
std::array<ActionEntry, kAiAbilityWordSlots> aiAbilityWordStore;
QMap<QString, qint32> wordAlternativeStore;
QMap<QString, qint32> rendererWordAlternativeStore;
QList<QStringList> wordAlternativeGroupStore;

// Closes the ability words and the word groups. Their fillers stop on meeting it, so "*" itself
// cannot be an entry, and entries placed after it are not read.
const char16_t* const kVocabularyEndOfList = u"*";

// ---- stored forms ----

const qint32 kStoredInsertCharacters[kInsertCharacterCount] = {
    192, 200, 204, 210, 217, 224, 232, 236, 242, 249,                           // grave
    193, 201, 205, 211, 218, 221, 225, 233, 237, 243, 250, 253,                 // acute
    194, 202, 206, 212, 219, 226, 234, 238, 244, 251,                           // circumflex
    195, 209, 213, 227, 241, 245,                                               // tilde
    196, 203, 207, 214, 220, 228, 235, 239, 246, 252, 255,                      // umlaut
    161, 191, 199, 231, 223, 186, 170, 216, 248, 197, 229, 198, 230, 222, 254,  // foreign
    208, 240, 171, 187,                                                         //
    162, 163, 165, 164,                                                         // currency
    247, 176, 172, 177, 181, 188, 189, 190,                                     // math
    169, 174, 167, 182,                                                         // symbols
};

// A row's position in the table below is its section code, so rows may not be reordered or
// inserted in the middle: "Title" is 0 and "Grid" is 12.
struct StoredSectionType {
    const char16_t* name;
    qint32 largeIcon;
    qint32 smallIcon;
    qint32 colour;
};

// Code 13, the continuation of a split Report Text, keeps an empty slot.
const StoredSectionType kStoredSectionTypes[] = {
    {u"Title", 224, 115, 0xBD5818},
    {u"Header", 219, 110, 0x2E00E2},
    {u"Footer", 220, 111, 0x2E00E2},
    {u"Subject Start", 222, 113, 0x00AC1A},
    {u"Blank Line", 227, 118, 0xE7AA09},
    {u"Sub-Heading", 225, 116, 0xBD8518},
    {u"Report Text", 226, 117, 0xE7AA09},
    {u"Subject End", 223, 114, 0x00AC1A},
    {u"Page Gap", 221, 112, 0x2E00E2},
    {u"Pre Text", 227, 120, 0xAB425A},
    {u"Post Text", 227, 119, 0xAB425A},
    {u"Custom Surface", 228, 121, 0x00468C},
    {u"Grid", 229, 122, 0x46008C},
};

// Names and icons are matched by position: "Round" at index 2 goes with icon 51. FillBorderStyles
// copies exactly three of each.
const char16_t* const kStoredBorderStyleNames[] = {u"None", u"Square", u"Round"};
const qint32 kStoredBorderStyleIcons[] = {207, 208, 51};

// A template in stored lines ("~" ends the text, "$" is TAB, "\" is CR);
// unused line slots are null.
struct StoredTemplate {
    const char16_t* name;
    std::array<const char16_t*, 4> lines;
};

// The raw strings keep each "\" as a character of its own, to be decoded later. The pieces of one
// template are joined with nothing between them, so a line end at a join has to be written as "\"
// in the text. Only the last piece may end with "~", as decoding stops there.
const StoredTemplate kStoredTextTemplates[] = {
    {u"Signed - Teacher",
     {uR"(\\Teacher[teachers]: [signature,teacher]_______________________\~)"}},
    {u"Signed - Headteacher",
     {uR"(\\Headteacher: [signature,head]_______________________\~)"}},
    {u"Signed - Teacher and headteacher on one line",
     {uR"(\\Teacher[teachers]: [signature,teacher]_______________________ $Headteacher: [signature,head]_______________________\~)"}},
    {u"Signed - Teacher and headteacher on multiple lines",
     {uR"(\\Teacher[teachers]: [signature,teacher]_______________________\\Headteacher: [signature,head]_______________________\~)"}},
    {u"Signed (dots) - Teacher",
     {uR"(\\Teacher[teachers]: [signature,teacher]..............................................\~)"}},
    {u"Signed (dots) - Headteacher",
     {uR"(\\Headteacher: [signature,head]..............................................\~)"}},
    {u"Signed (dots) - Teacher and headteacher on one line",
     {uR"(\\Teacher[teachers]: [signature,teacher].............................................. $Headteacher: [signature,head]..............................................\~)"}},
    {u"Signed (dots) - Teacher and headteacher on multiple lines",
     {uR"(\\Teacher[teachers]: [signature,teacher]..............................................\\Headteacher: [signature,head]..............................................\~)"}},
    {u"Attendance",
     {uR"(Number of [sessions] attended since last September: [attended]\Total possible [sessions] since last September: [total]\)",
      uR"(Percent attendance: [attended%]%\Number of unauthorised absences: [unauthorised] ([unauthorised%]%)~)"}},
    {u"Attendance, signed and return slip",
     {uR"(\[b]Attendance Information:[/b]\\Attended:$$$$$[attended]/[total]$[attended%]%\Authorised absences:$$$$[authorised]$[authorised%]%\Unauthorised absences:$$$[unauthorised]$[unauthorised%]%\\\)",
      uR"([b]Signed:[/b]\\Teacher: [signature,teacher]............................................  Headteacher: [signature,head]..............................................\\\)",
      uR"([b]Return Slip:[/b]\\Please sign and date this reply form, then Return it to the school.\\Child's name: [forename] [surname]\\Your comment:\\\\\\\\\\\\\\\\\\\\I confirm that I have received and read my child's report.\\\)",
      uR"(Parent/Guardian: ............................................................    Date: ..................................\~)"}},
    {u"Acknowledgement/Return Slip",
     {uR"(Please sign and date this reply form, then return it to the school.\\Child's name: [forename] [surname]\\)",
      uR"(Your comment:\\\\\\\\\\\\\I confirm that I have received and read my child's report.\\Parent/guardian: ____________________________    Date: ______________~)"}},
    {u"Grades - on one line",
     {uR"([grades,0,0,0,0,0,0,0,0,0,0]~)"}},
    {u"Grades - on one line, right justified",
     {uR"([r][grades,0,0,0,0,0,0,0,0,0,0]~)"}},
    {u"Grades - on multiple lines",
     {uR"([grades,0,!,!,!,!,!,!,!,!,!]\[grades,!,0,!,!,!,!,!,!,!,!]\[grades,!,!,0,!,!,!,!,!,!,!]\[grades,!,!,!,0,!,!,!,!,!,!]\)",
      uR"([grades,!,!,!,!,0,!,!,!,!,!]\[grades,!,!,!,!,!,0,!,!,!,!]\[grades,!,!,!,!,!,!,0,!,!,!]\[grades,!,!,!,!,!,!,!,0,!,!]\[grades,!,!,!,!,!,!,!,!,0,!]\[grades,!,!,!,!,!,!,!,!,!,0]~)"}},
    {u"Grades - on multiple lines, right justified",
     {uR"([r][grades,0,!,!,!,!,!,!,!,!,!]\[r][grades,!,0,!,!,!,!,!,!,!,!]\[r][grades,!,!,0,!,!,!,!,!,!,!]\)",
      uR"([r][grades,!,!,!,0,!,!,!,!,!,!]\[r][grades,!,!,!,!,0,!,!,!,!,!]\[r][grades,!,!,!,!,!,0,!,!,!,!]\[r][grades,!,!,!,!,!,!,0,!,!,!]\[r][grades,!,!,!,!,!,!,!,0,!,!]\)",
      uR"([r][grades,!,!,!,!,!,!,!,!,0,!]\[r][grades,!,!,!,!,!,!,!,!,!,0]~)"}},
    {u"Personal qualities - Key",
     {uR"([smile,1] = Outstanding, [smile,2] = Good, [smile,3] = Satisfactory, [smile,4] = Room For Improvement, [smile,5] = Poor~)"}},
};

// Like StoredTemplate, with two numbers that FillTemplates copies through unchanged.
struct StoredFrontPage {
    const char16_t* name;
    std::array<const char16_t*, 4> lines;
    qint32 height;
    qint32 breakAfter;
};

// After decoding, CR separates the commands, each written as a name, a space, comma-separated
// arguments and, for "text", a colon and the words. "|" is left alone by the decoding. A command
// may run over a piece boundary: the information text of the second page starts in one piece and
// goes on in the next.
const StoredFrontPage kStoredFrontPages[] = {
    {u"Classic",
     {uR"(text c,300,c:[school]\logo c,900,,900\text c,1600,c,1:School Report\text c,1800,c,2:Pupil: [forename] [surname]||Teacher[teachers]: [teacher]||Class: [class]||Date: [report]~)"},
     2500, 1},
    {u"Classic with information text",
     {uR"(text c,150,c:[school]\logo c,700,,800\text c,1350,c,1:School Report\text c,1500,c,2:Pupil: [forename] [surname]||Teacher[teachers]: [teacher]||Class: [class]||Date: [report]\)",
      uR"(text c,2200,c,3:This report booklet is an evaluation of your child's progress.|It is based on a combination of items including class tests,|)",
      uR"(assignments, pupil participation in class discussion and|activities, teacher observations and checklists.\frame c,2260,1700,300~)"},
     2500, 1},
    {u"Boxed",
     {uR"(text c,300,c:[school]\logo c,850,,850\text c,1450,c,1:End of Year Report\frame c,850,1700,1500\)",
      uR"(text c,1900,c,2:Child's name: [forename] [surname]||Class: [form]||Teacher[teachers]: [teacher]||Date: [report]\frame c,2060,1700,640~)"},
     2500, 1},
};

// The position of a word is its slot in aiAbilityWords, so "Excellent" is slot 0 and "Unfocused"
// slot 10.
const char16_t* const kStoredAbilityWords[] = {
    u"Excellent", u"Tries hard", u"Above average", u"Average", u"Below average", u"Good progress",
    u"Poor progress", u"Improved", u"Requires more support", u"Distracting others", u"Unfocused",
    kVocabularyEndOfList,
};

// One group a text, words separated by "|"; groups are numbered from 1.
const char16_t* const kStoredWordGroups[] = {
    u"extraordinary|amazing|excellent|exceptional|exemplary|outstanding|satisfactory|okay|reasonable|good|average|appalling|awful|disappointing|poor|unexceptional|unremarkable|ordinary|unsual",
    u"fast|slow|quick",
    u"sometimes|often|usually|always|regularly|never|occasionally",
    u"analysis|design|annotation|explanation|test",
    u"confident|conscientious|quiet|thoughtful|helpful|unhelpful|delightful",
    u"add|subtract|multiply|divide",
    u"addition|subtraction|multiplication|division",
    u"can|cannot",
    u"Monday|Tuesday|Wednesday|Thursday|Friday|Saturday|Sunday",
    u"January|February|March|April|May|June|July|August|September|October|November|December",
    u"Winter|Spring|Summer|Autumn|Fall|Easter|Christmas",
    u"holiday|break",
    u"quarter|half",
    u"infrequent|common|uncommon|rare|seldom|unfamiliar",
    u"aberrant|abnormal|irregular|unnatural|intermittent|occasional|sporadic",
    u"above|below",
    u"true|false",
    u"Bible|Quran|Torah|Vedas|Tipitaka|Agamas",
    kVocabularyEndOfList,
};

// Null slots are skipped, so a template with one piece gives a list of one and DecodeStoredLines
// never meets a null text.
QStringList StoredLines(const std::array<const char16_t*, 4>& lines) {
    QStringList result;
    for (const char16_t* line : lines) {
        if (line) result.append(QString::fromUtf16(line));
    }
    return result;
}

// ---- grid templates, built from their recurring cells ----

using GridRow = QStringList;

// Four-step effort scale, "=" marking the usual choice.
const QString kEffort4 = QStringLiteral("Excellent/=Good/Satisfactory/Poor");
// "/" parts the choices, and the adjacent literals join into one string, so the "/" at the end of
// a literal is needed to keep two choices apart.
const QString kNational4 = QStringLiteral(
    "Working above national expectations/=Working at national expectations/"
    "Working towards national expectations/Working below national expectations");
const QString kEarlyYears3 = QStringLiteral("Exceeding/=Expected/=Emerging");
const QString kEffort5 = QStringLiteral("Excellent/Above/=Average/Below/Poor");
const QString kSmiles5 = QStringLiteral("!1/!2/=!3/!4/!5");
// Three cells to follow a row label, which makes four columns. Grid texts do not go through
// DecodeStoredLines, so the "~" in these cells stays in the text.
const GridRow kTicks3 = {QStringLiteral("~!7"), QStringLiteral("=!8"), QStringLiteral("~!9")};
const GridRow kTicks4 = {QStringLiteral("~!7"), QStringLiteral("=!6"), QStringLiteral("~!8"),
                         QStringLiteral("~!9")};

// One row per label: the label, then `after`.
QList<GridRow> LabelledRows(const QStringList& labels, const GridRow& after) {
    // The same cells follow each label, so a row has one cell more than `after`: a label with
    // kTicks3 gives 4. An empty label still takes up its column.
    QList<GridRow> rows;
    for (const QString& label : labels) rows.append(GridRow{label} + after);
    return rows;
}

// TAB parts the cells and CR the rows, with the header as first row and no CR after the last.
// Cells must therefore contain neither character, or the columns and rows would shift.
QString JoinGridCells(const GridRow& header, const QList<GridRow>& body) {
    QStringList rows{header.join(QChar(u'\t'))};
    for (const GridRow& row : body) rows.append(row.join(QChar(u'\t')));
    return rows.join(QChar(u'\r'));
}

// Builds the grids anew on each call, in the order they appear in gridTemplates. The column and
// row counts are written by hand beside the cells: columns count the label, rows count the header.
// The English effort grid, for example, has a label and two choice cells, so 3 columns, and a
// header and four areas, so 5 rows.
QList<GridTemplate> BuildGridTemplates() {
    QList<GridTemplate> grids;
    // Stores the style and the counts as given, without comparing them with the cells, so adding a
    // label to a grid means raising its row count too.
    auto add = [&grids](const char16_t* name, int style, int columns, int rows, const GridRow& header,
                        const QList<GridRow>& body) {
        grids.append(GridTemplate{QString::fromUtf16(name), JoinGridCells(header, body), style, columns, rows});
    };
    // Serves both as a complete two-cell row and as the cells after a label.
    const GridRow effortAndNational = {kEffort4, kNational4};
    const GridRow effortAndEarlyYears = {kEffort4, kEarlyYears3};
    // Four tick cells and one effort cell make five; with the label in front they fill the six
    // columns of attainmentEffort.
    const GridRow ticksAndEffort = kTicks4 + GridRow{kEffort5};

    // Shared by three grids: English, EYFS literacy effort and EYFS literacy attainment. A change
    // to the list changes the row count all three must declare.
    const QStringList literacyAreas = {u"Reading"_s, u"Writing"_s, u"Speaking"_s, u"Listening"_s};
    // This list and the four below each serve an effort grid and an attainment grid, which keeps
    // the two in step; both row counts must follow a change.
    const QStringList communication = {u"Listening & attention"_s, u"Understanding"_s, u"Speaking"_s};
    const QStringList physical = {u"Moving & handling"_s, u"Health & self care"_s};
    const QStringList mathematical = {u"Numbers"_s, u"Shape, space & measures"_s};
    const QStringList world = {u"People & communities"_s, u"The World"_s, u"Technology"_s};
    const QStringList arts = {u"Exploring & using media & materials"_s, u"Being imaginative"_s};

    // The one effort grid without a label column: the two shared cells are the whole body row,
    // giving 2 columns and, with the header, 2 rows.
    add(u"Effort & attainment - Single subject", 1, 2, 2, {u"Effort"_s, u"Attainment"_s},
        {effortAndNational});
    // The first heading has no words but must be there, because each body row begins with a label.
    // Without it "Effort" would stand over the labels.
    add(u"Effort & attainment - English", 3, 3, 5, {u"#300#"_s, u"#500#Effort"_s, u"Attainment"_s},
        LabelledRows(literacyAreas, effortAndNational));
    // Eleven subjects and the header make the 12 rows.
    add(u"Effort & attainment - Other subjects", 1, 3, 12, {u"Subject"_s, u"#250#Effort"_s, u"Attainment"_s},
        LabelledRows({u"Science"_s, u"Computing"_s, u"Design & Technology"_s, u"History"_s, u"Geography"_s,
                      u"Art & Design"_s, u"Music"_s, u"Physical Education"_s, u"Religious Education"_s,
                      u"PSHE & Citizenship"_s, u"Languages"_s},
                     effortAndNational));

    // Three headings for label, effort and attainment, shared by the seven EYFS effort grids that
    // follow.
    const GridRow aspectEffort = {u"#900#Aspect"_s, u"Effort"_s, u"Attainment"_s};
    add(u"Effort & attainment - EYFS communication & language development", 1, 3, 4, aspectEffort,
        LabelledRows(communication, effortAndEarlyYears));
    add(u"Effort & attainment - EYFS physical development", 1, 3, 3, aspectEffort,
        LabelledRows(physical, effortAndEarlyYears));
    add(u"Effort & attainment - EYFS personal, social and emotional development", 1, 3, 4, aspectEffort,
        LabelledRows({u"Self-confidence & self awareness"_s, u"Managing feelings and behaviour"_s,
                      u"Making relationships"_s},
                     effortAndEarlyYears));
    add(u"Effort & attainment - EYFS literacy development", 1, 3, 5, aspectEffort,
        LabelledRows(literacyAreas, effortAndEarlyYears));
    add(u"Effort & attainment - EYFS mathematical development", 1, 3, 3, aspectEffort,
        LabelledRows(mathematical, effortAndEarlyYears));
    add(u"Effort & attainment - EYFS understanding the World", 1, 3, 4, aspectEffort,
        LabelledRows(world, effortAndEarlyYears));
    add(u"Effort & attainment - EYFS expressive arts & design", 1, 3, 3, aspectEffort,
        LabelledRows(arts, effortAndEarlyYears));

    // Four headings to match a label and kTicks3, so the middle cell "=!8" falls under "Expected".
    // Shared by the seven EYFS attainment grids.
    const GridRow aspectLevels = {u"#800#Aspect"_s, u"Exceeding"_s, u"Expected"_s, u"Emerging"_s};
    add(u"Attainment - EYFS communication & language development", 1, 4, 4, aspectLevels,
        LabelledRows(communication, kTicks3));
    add(u"Attainment - EYFS physical development", 1, 4, 3, aspectLevels, LabelledRows(physical, kTicks3));
    // "And" is capitalised here, unlike in the effort grid above.
    add(u"Attainment - EYFS personal, social and emotional development", 1, 4, 4, aspectLevels,
        LabelledRows({u"Self-confidence & self awareness"_s, u"Managing feelings And behaviour"_s,
                      u"Making relationships"_s},
                     kTicks3));
    add(u"Attainment - EYFS literacy development", 1, 4, 5, aspectLevels, LabelledRows(literacyAreas, kTicks3));
    add(u"Attainment - EYFS mathematical development", 1, 4, 3, aspectLevels,
        LabelledRows(mathematical, kTicks3));
    add(u"Attainment - EYFS understanding the World", 1, 4, 4, aspectLevels, LabelledRows(world, kTicks3));
    add(u"Attainment - EYFS expressive arts & design", 1, 4, 3, aspectLevels, LabelledRows(arts, kTicks3));

    // The four cells of kTicks4 fall under "Secure" to "Below", with "=!6" under "Within", and
    // kEffort5 falls under "Effort". Changing the order of the headings would change what the
    // ticks mean.
    const GridRow attainmentEffort = {u"#550#Subject"_s, u"Secure"_s, u"Within"_s,
                                      u"Beginning"_s,    u"Below"_s,  u"Effort"_s};
    add(u"Attainment & effort - Core subjects", 1, 6, 6, attainmentEffort,
        LabelledRows({u"Reading"_s, u"Writing"_s, u"Mathematics"_s, u"Science"_s, u"Computing"_s},
                     ticksAndEffort));
    add(u"Attainment & effort - Other subjects", 1, 6, 9, attainmentEffort,
        LabelledRows({u"Art & Design"_s, u"Design & Technology"_s, u"Geography"_s, u"History"_s, u"Music"_s,
                      u"Physical Education"_s, u"PSHE & Citizenship"_s, u"Languages"_s},
                     ticksAndEffort));

    // The "|" inside a heading is plain cell text here: JoinGridCells parts cells with TAB alone,
    // so this row still has four cells.
    const GridRow outcomes = {u"#600#|End of Year Outcomes"_s, u"Above Age-Related|Expectations"_s,
                              u"In Line with Age-Related|Expectations"_s, u"Below Age-Related|Expectations"_s};
    // Declares more rows than it fills: the rest of the grid stays empty.
    add(u"Outcomes - Single subject", 1, 4, 4, outcomes, LabelledRows({QString()}, kTicks3));
    add(u"Outcomes - English", 1, 4, 4, outcomes,
        LabelledRows({u"Speaking & Listening"_s, u"Reading"_s, u"Writing"_s}, kTicks3));
    // Eleven labels and the header give 12 rows, the same size as the effort grid for other
    // subjects.
    add(u"Outcomes - Other subjects", 1, 4, 12, outcomes,
        LabelledRows({u"Science"_s, u"Computing"_s, u"History"_s, u"Geography"_s, u"Design & Technology"_s,
                      u"Art & Design"_s, u"Music"_s, u"Religious Education"_s, u"PSHE & Citizenship"_s,
                      u"Physical Education"_s, u"Languages"_s},
                     kTicks3));
    // Has a header row of its own because its headings are worded and broken differently from
    // `outcomes`; seven labels and the header give 8 rows.
    add(u"Outcomes - EYFS", 1, 4, 8,
        {u"#600#"_s, u"Above Age Related|Expectations"_s, u"In Line With Age|Related Expectations"_s,
         u"Below Age Related|Expectations"_s},
        LabelledRows({u"Communication & Language"_s, u"Physical Development"_s, u"Personal, Social And Emotional"_s,
                      u"Literacy"_s, u"Mathematics"_s, u"Understanding the World"_s, u"Expressive Arts & Design"_s},
                     kTicks3));

    // A label and the four cells of kTicks4 make 5 columns, and "=!6" falls under "Good".
    add(u"Behaviour for learning", 1, 5, 5,
        {u"#600#Behaviour for Learning"_s, u"Excellent"_s, u"Good"_s, u"Satisfactory"_s, u"Unsatisfactory"_s},
        LabelledRows({u"Effort in Class"_s, u"Homework"_s, u"Behaviour in Lesson"_s,
                      u"Behaviour in the Playground"_s},
                     kTicks4));
    // Each term gets its own copy of the five-choice cell, so a label and three cells make 4
    // columns.
    add(u"Personal qualities - Three terms", 1, 4, 6,
        {u"#700#"_s, u"Autumn Term"_s, u"Spring Term"_s, u"Summer Term"_s},
        LabelledRows({u"Enthusiasm & Effort"_s, u"Behaviour, Attitude & Manners"_s, u"Social Skills & Teamwork"_s,
                      u"Independence & Organisation"_s, u"Application of Skills"_s},
                     {kSmiles5, kSmiles5, kSmiles5}));
    // Six labels and the header give 7 rows; "=!8" falls under "Usually".
    add(u"Behaviour & attitude", 1, 4, 7,
        {u"#850#Behaviour & Attitude"_s, u"Always"_s, u"Usually"_s, u"Sometimes"_s},
        LabelledRows({u"Shows concern For others"_s, u"Cooperates well With others"_s,
                      u"Demonstrates self discipline"_s, u"Is a good listener"_s, u"Is well behaved in class"_s,
                      u"Is well behaved in the playground"_s},
                     kTicks3));
    // The rows are written out in full, since each has its own wording and none of the shared
    // choice cells fits.
    add(u"Key - Attainment and attitude to learning", 3, 3, 5,
        {u"#150#"_s, u"#1000#Attainment"_s, u"Attitude To Learning"_s},
        {{u"A"_s, u"Advanced, within age related expectation"_s, u"Excellent effort"_s},
         {u"B"_s, u"Secure, at age related expectation"_s, u"Good effort"_s},
         {u"C"_s, u"Developing, within age related expectation"_s, u"Satisfactory effort"_s},
         {u"D"_s, u"Below age related expectation"_s, u"Unsatisfactory effort"_s}});
    return grids;
}

// ---- fillers, in start-up order ----

void FillInsertCharacters() {
    // Slots past the stored codes stay 0. The copy has no bounds check of its own, so the store
    // must have at least as many slots as there are stored codes.
    insertCharacterStore.fill(0);
    std::copy(std::begin(kStoredInsertCharacters), std::end(kStoredInsertCharacters), insertCharacterStore.begin());
}

void FillSectionTypes() {
    // Clears the slots the table does not reach: the thirteen rows fill codes 0 to 12, and code 13
    // keeps a default SectionType.
    sectionTypeStore.fill(SectionType());
    int code = 0;
    for (const StoredSectionType& stored : kStoredSectionTypes) {
        sectionTypeStore[code++] =
            SectionType{QString::fromUtf16(stored.name), stored.largeIcon, stored.smallIcon, stored.colour};
    }
}

void FillTemplates() {
    // Emptied first because the loop appends: a second fill would otherwise list each template
    // twice.
    textTemplateStore.clear();
    for (const StoredTemplate& stored : kStoredTextTemplates) {
        // Only the lines are decoded; the name is copied as it stands, so "$", "\" or "~" in a
        // name would be shown literally.
        textTemplateStore.append(TextTemplate{QString::fromUtf16(stored.name), DecodeStoredLines(StoredLines(stored.lines))});
    }
    frontPageTemplateStore.clear();
    for (const StoredFrontPage& stored : kStoredFrontPages) {
        frontPageTemplateStore.append(FrontPageTemplate{QString::fromUtf16(stored.name),
                                                        DecodeStoredLines(StoredLines(stored.lines)), stored.height,
                                                        stored.breakAfter});
    }
    // Assigns into the existing list, so the public reference gridTemplates stays valid and sees
    // the new contents.
    gridTemplateStore = BuildGridTemplates();
}

void FillBorderStyles() {
    // Slots from 3 upwards stay an empty name and icon 0.
    borderStyleNameStore.fill(QString());
    borderStyleIconStore.fill(0);
    for (int border = 0; border < 3; ++border) {
        borderStyleNameStore[border] = QString::fromUtf16(kStoredBorderStyleNames[border]);
        borderStyleIconStore[border] = kStoredBorderStyleIcons[border];
    }
}

void FillAbilityWords() {
    aiAbilityWordStore.fill(ActionEntry());
    // Ends at the slot count or at the end mark, whichever comes first. The loop is bounded by the
    // slots and not by the word list, so the end mark is what keeps it from reading past a shorter
    // list.
    for (int slot = 0; slot < kAiAbilityWordSlots; ++slot) {
        const QString word = QString::fromUtf16(kStoredAbilityWords[slot]);
        if (word == QStringView(kVocabularyEndOfList)) break;
        // Used slots carry 1 and the word; the rest keep the default ActionEntry from the fill
        // above.
        aiAbilityWordStore[slot] = ActionEntry{1, word};
    }
}

void FillWordAlternatives() {
    wordAlternativeStore.clear();
    wordAlternativeGroupStore.clear();
    qint32 group = 0;
    for (const char16_t* stored : kStoredWordGroups) {
        const QString text = QString::fromUtf16(stored);
        if (text == QStringView(kVocabularyEndOfList)) break;
        // Raised only after the end mark test, so the first group is 1 and the number always
        // equals the length of wordAlternativeGroupStore after the append below. "can" is in group
        // 8, whose words are wordAlternativeGroups.at(7).
        ++group;
        const QStringList words = text.split(QChar(u'|'));
        // The map is case-sensitive: "Monday" is found and "monday" is not. insert() replaces an
        // existing key, so a word put into two groups would point to the later one only.
        for (const QString& word : words) wordAlternativeStore.insert(word, group);
        wordAlternativeGroupStore.append(words);
    }
    // A map of its own rather than a second name for the same one. QMap shares the data until one
    // side is written to, so a later change to either map does not show in the other.
    rendererWordAlternativeStore = wordAlternativeStore;
}

}  // namespace

// References rather than copies: a copy made here would be taken before the fill and stay empty.
const std::array<SectionType, kSectionTypeSlots>& sectionTypes = sectionTypeStore;
const std::array<QString, kBorderStyleSlots>& borderStyleNames = borderStyleNameStore;
const std::array<qint32, kBorderStyleSlots>& borderStyleIcons = borderStyleIconStore;
const QList<TextTemplate>& textTemplates = textTemplateStore;
const QList<FrontPageTemplate>& frontPageTemplates = frontPageTemplateStore;
const QList<GridTemplate>& gridTemplates = gridTemplateStore;
const std::array<qint32, kInsertCharacterSlots>& insertCharacters = insertCharacterStore;
const std::array<ActionEntry, kAiAbilityWordSlots>& aiAbilityWords = aiAbilityWordStore;
const QMap<QString, qint32>& wordAlternatives = wordAlternativeStore;
const QMap<QString, qint32>& rendererWordAlternatives = rendererWordAlternativeStore;
const QList<QStringList>& wordAlternativeGroups = wordAlternativeGroupStore;

// Each entry gives a name, the first index in insertCharacters and the number of codes. The ranges
// join without gaps: "Umlaut" starts at 32 + 6 = 38 and covers 38 to 48, and the last ends at 80 +
// 4 = 84. Adding a code to a group moves the start of all later ones.
const std::array<InsertCharacterGroup, 9> insertCharacterGroups = {{
    {u"Grave", 0, 10},
    {u"Acute", 10, 12},
    {u"Circumflex", 22, 10},
    {u"Tilde", 32, 6},
    {u"Umlaut", 38, 11},
    {u"Foreign", 49, 19},
    {u"Currency", 68, 4},
    {u"Math", 72, 8},
    {u"Symbols & marks", 80, 4},
}};

QString DecodeStoredLines(const QStringList& storedLines, qsizetype* linesUsed) {
    QString text;
    qsizetype used = 0;
    for (const QString& line : storedLines) {
        text += line;
        // Counted before the test, so the line with the end mark is included: for "a", "b~", "c"
        // the result is 2. Without an end mark all lines are used.
        ++used;
        if (line.endsWith(QChar(u'~'))) break;
    }
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QChar(u'~')) --end;
    // Only marks at the very end are cut, however many there are; a "~" inside the text is kept.
    text.truncate(end);
    // Every "$" and "\" is replaced, with no way to escape one, so stored texts cannot show either
    // character.
    text.replace(QChar(u'$'), QChar(u'\t'));
    text.replace(QChar(u'\\'), QChar(u'\r'));
    // The count is optional; callers that need only the text, such as FillTemplates, leave the
    // pointer out.
    if (linesUsed) *linesUsed = used;
    return text;
}

// Can be called again: the fillers above clear or overwrite their stores first, so lists do not
// grow. A refill changes the objects behind the public references, so it must not run while
// another thread reads them, and references to single list elements do not survive it.
void FillVocabularyTables() {
    FillInsertCharacters();
    FillSectionTypes();
    FillTemplates();
    FillBorderStyles();
    FillCatalogueTables();
    vocabularyState.reset();
    FillAbilityWords();
    FillWordAlternatives();
}

}  // namespace qm

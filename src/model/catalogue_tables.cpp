/*
 * Turns compact stored texts into lookup tables: subjects, year groups, calendar and number words,
 * languages, password words and a sample report. FillCatalogueTables runs the fill steps, which
 * convert UTF-16 literals and write stores private to this file. Other code sees the stores
 * through const references, which show empty lists and texts until the fill has run. Stored
 * subjects and generated grid subjects both go through ReadCatalogueEntry, so the same rules
 * settle the bank for each.
 */
#include "model/catalogue_tables.h"

#include <iterator>

namespace qm {

namespace {

// Position is not the code: the first entry has code 8. Codes 1 to 129 occur once each, but names
// repeat, as "Mathematics" does with codes 5 and 20, so the code is what tells two such entries
// apart.
QList<SubjectCatalogueEntry> subjectCatalogueStore;
// The id n stands at position n + 2, since the ids start at -2 and rise by one without a gap.
QList<YearGroup> yearGroupStore;
QStringList seasonNameStore;
// The index is the number itself: slot 0 holds "Zero" and slot 21 "Twenty One".
std::array<QString, kNumberWordSlots> numberWordStore;
// One slot more than there are months: slot 0 stays empty so that the month numbers 1 to 12 index
// it directly.
std::array<QString, 13> monthNameStore;
std::array<QString, 7> dayNameStore;
QList<LanguageCountry> languageCountryStore;
QStringList passwordAdjectiveStore;
QStringList passwordNounStore;
QString sampleReportTextStore;

// ReadWordList compares the text and not the pointer, so no word of a list it reads may be a lone
// "*". In the subject table the same text is a bank field and ends nothing, because that table is
// read by its size.
const char16_t* const kCatalogueEndOfList = u"*";

// ---- stored forms: texts read in order, lists ended by "*" ----

// Three texts an entry: "code,marks", name, stored bank ("" = the name,
// "*" = none). Order is the order of the built-in subjects. The grid entries
// (codes 43-82) follow these and are generated.
const char16_t* const kStoredCatalogue[] = {
    u"008,ee  ", u"Characteristics of Effective Learning", u"Foundation - Characteristics of Effective Learning",
    u"085,    ", u"Characteristics of Effective Learning>Playing & Exploring", u"Foundation - Characteristics of Effective Learning",
    u"083,    ", u"Characteristics of Effective Learning>Active Learning", u"Foundation - Characteristics of Effective Learning",
    u"084,    ", u"Characteristics of Effective Learning>Creating & Thinking Critically", u"Foundation - Characteristics of Effective Learning",
    u"001,ee  ", u"Communication and Language", u"Foundation - Communication and Language",
    u"086,    ", u"Communication and Language>Listening & attention", u"Foundation - Communication and Language",
    u"087,    ", u"Communication and Language>Understanding", u"Foundation - Communication and Language",
    u"088,    ", u"Communication and Language>Speaking", u"Foundation - Communication and Language",
    u"114,    ", u"Communication and Language>Listening, Attention & Understanding", u"Development Matters - Communication and Language",
    u"115,    ", u"Communication and Language>English as an Additional Language", u"Development Matters - Communication and Language",
    u"002,ee  ", u"Personal, Social and Emotional Development", u"Foundation - Personal, Social and Emotional Development",
    u"095,    ", u"Personal, Social and Emotional Development>Self-confidence & Self-Awareness", u"Foundation - Personal, Social and Emotional Development",
    u"096,    ", u"Personal, Social and Emotional Development>Managing Feelings & Behaviour", u"Foundation - Personal, Social and Emotional Development",
    u"097,    ", u"Personal, Social and Emotional Development>Making Relationships", u"Foundation - Personal, Social and Emotional Development",
    u"120,    ", u"Personal, Social and Emotional Development>Self-Regulation", u"Development Matters - Personal, Social and Emotional Development",
    u"121,    ", u"Personal, Social and Emotional Development>Managing Self", u"Development Matters - Personal, Social and Emotional Development",
    u"122,    ", u"Personal, Social and Emotional Development>Building Relationships", u"Development Matters - Personal, Social and Emotional Development",
    u"003,ee  ", u"Physical Development", u"Foundation - Physical Development",
    u"098,    ", u"Physical Development>Moving & handling", u"Foundation - Physical Development",
    u"099,    ", u"Physical Development>Health & Self-Care", u"Foundation - Physical Development",
    u"123,    ", u"Physical Development>Gross Motor Skills", u"Development Matters - Physical Development",
    u"124,    ", u"Physical Development>Fine Motor Skills", u"Development Matters - Physical Development",
    u"004,ee  ", u"Literacy", u"Foundation - Literacy",
    u"091,    ", u"Literacy>Reading", u"Foundation - Literacy",
    u"092,    ", u"Literacy>Writing", u"Foundation - Literacy",
    u"118,    ", u"Literacy>Comprehension", u"Development Matters - Literacy",
    u"119,    ", u"Literacy>Word Reading", u"Development Matters - Literacy",
    u"005,ee  ", u"Mathematics", u"Foundation - Mathematics",
    u"093,    ", u"Mathematics>Numbers", u"Foundation - Mathematics",
    u"094,    ", u"Mathematics>Shape, Space & Measures", u"Foundation - Mathematics",
    u"125,    ", u"Mathematics>Number", u"Development Matters - Mathematics",
    u"126,    ", u"Mathematics>Numberical Patterns", u"Development Matters - Mathematics",
    u"006,ee  ", u"Understanding the World", u"Foundation - Understanding the World",
    u"100,    ", u"Understanding the World>People & Communities", u"Foundation - Understanding the World",
    u"101,    ", u"Understanding the World>The World", u"Foundation - Understanding the World",
    u"102,    ", u"Understanding the World>Technology", u"Foundation - Understanding the World",
    u"127,    ", u"Understanding the World>Past and Present", u"Development Matters - Understanding the World",
    u"128,    ", u"Understanding the World>People, Culture and Communities ", u"Development Matters - Understanding the World",
    u"129,    ", u"Understanding the World>The Natural World", u"Development Matters - Understanding the World",
    u"007,ee  ", u"Expressive Arts and Design", u"Foundation - Expressive Arts and Design",
    u"089,    ", u"Expressive Arts and Design>Exploring & Using Media & Materials", u"Foundation - Expressive Arts and Design",
    u"090,    ", u"Expressive Arts and Design>Being Imaginative", u"Foundation - Expressive Arts and Design",
    u"116,    ", u"Expressive Arts and Design>Creating with Materials", u"Development Matters - Expressive Arts and Design",
    u"117,    ", u"Expressive Arts and Design>Being Imaginative & Expressive", u"Development Matters - Expressive Arts and Design",
    u"009,ww  ", u"Personal and Social Development, Well-Being and Cultural Diversity", u"Welsh - Personal and Social Development (FP)",
    u"010,ww  ", u"Language, Literacy and Communication Skills", u"Welsh - Language, Literacy and Communication Skills (FP)",
    u"011,ww  ", u"Mathematical Development", u"Welsh - Mathematical Development (FP)",
    u"012,ww  ", u"Welsh Language Development", u"Welsh - Language Development (FP)",
    u"104,    ", u"Literacy Across the Curriculum", u"Foundation - Literacy",
    u"105,    ", u"Numeracy Across the Curriculum", u"Foundation - Mathematics",
    u"106,    ", u"Digital Competency Framework Across the Curriculum", u"Information and Communication Technology",
    u"013,ww  ", u"Knowledge and Understanding of the World", u"Welsh - Knowledge and Understanding of the World (FP)",
    u"014,ww  ", u"Physical Development", u"Welsh - Physical Development (FP)",
    u"015,ww  ", u"Creative Development", u"Welsh - Creative Development (FP)",
    u"109,    ", u"English and Literacy", u"Literacy",
    u"110,    ", u"Mathematics and Numeracy", u"Mathematics",
    u"111,    ", u"Science and Technology", u"",
    u"016,  ww", u"Welsh", u"Welsh - Language Development",
    u"108,    ", u"Welsh as a Second Language", u"Welsh - Language Development",
    u"103,    ", u"Welsh Language Development", u"Welsh - Language Development",
    u"017,  **", u"English", u"Literacy",
    u"018,  **", u"English>Reading", u"Literacy",
    u"019,  **", u"English>Writing", u"Literacy",
    u"020,  **", u"Mathematics", u"",
    u"021,  **", u"Science", u"",
    u"022,  **", u"Computing", u"",
    u"023,  **", u"Humanities", u"",
    u"024,  **", u"Design Technology", u"",
    u"025,  **", u"History", u"",
    u"026,  **", u"Geography", u"",
    u"027,  **", u"Art and Design", u"Art",
    u"028,  **", u"Music", u"",
    u"029,  **", u"Physical Education", u"",
    u"030,ww**", u"Religious Education", u"",
    u"031,   *", u"French", u"Languages",
    u"032,    ", u"German", u"Languages",
    u"033,    ", u"Spanish", u"Languages",
    u"034,  **", u"PSHE and Citizenship", u"",
    u"035,  ww", u"Pupil's Comments", u"General Comments",
    u"036,****", u"Targets for Next Year", u"",
    u"037,****", u"Attendance", u"",
    u"112,    ", u"Other Subjects", u"General Comments",
    u"113,    ", u"Personal and Social Development", u"General Comments",
    u"107,    ", u"General Comments", u"General Comments",
    u"038,****", u"Class Teacher Comments", u"",
    u"039,****", u"Head Teacher Comments", u"",
    u"040,****", u"Signed", u"",
    u"041,****", u"Break", u"*",
    u"042,****", u"Acknowledgement/Return Slip", u"",
};

// Grid entries: "Grid 0" to "Grid 9" from code 43, then the "a", "b" and "c"
// sets of ten each; no bank.
constexpr int kFirstGridCode = 43;
// The order here sets the codes, ten to a suffix: 43 to 52 have none, 53 to 62 have "a", 63 to 72
// have "b" and 73 to 82 have "c". The stored subjects leave exactly this range free and go on at
// 83, so a fifth suffix would give codes that are already taken.
const char16_t* const kGridNameSuffixes[] = {u"", u"a", u"b", u"c"};

// From id -2; ids are counted, not stored.
const char16_t* const kStoredYearGroups[] = {
    u"Nursery 1", u"Nursery 2", u"Reception", u"1", u"2",  u"3",  u"4",  u"5",        u"6",
    u"7",         u"8",         u"9",         u"10", u"11", u"12", u"13", u"14", kCatalogueEndOfList,
};
// With this start "Nursery 1" is -2, "Nursery 2" is -1, "Reception" is 0, and each numbered year
// has its own number as id, up to 14. A name put in or taken out in the middle of the list would
// shift the id of each one after it.
constexpr qint32 kFirstYearGroupId = -2;

// Needs no end marker, as the loop that copies it knows the array's size. The order is kept, so
// "Summer" is at index 0 of seasonNames.
const char16_t* const kStoredSeasons[] = {u"Summer", u"Spring", u"Winter"};

// Exactly 22, no end marker.
const char16_t* const kStoredNumberWords[kNumberWordSlots] = {
    u"Zero",     u"One",       u"Two",      u"Three",    u"Four",     u"Five",      u"Six",      u"Seven",
    u"Eight",    u"Nine",      u"Ten",      u"Eleven",   u"Twelve",   u"Thirteen",  u"Fourteen", u"Fifteen",
    u"Sixteen",  u"Seventeen", u"Eighteen", u"Nineteen", u"Twenty",   u"Twenty One",
};

// January is at index 0 here but at 1 in monthNames; FillCalendarWords makes the shift.
const char16_t* const kStoredMonths[12] = {
    u"January", u"February", u"March",     u"April",   u"May",      u"June",
    u"July",    u"August",   u"September", u"October", u"November", u"December",
};

// Sunday comes first, at 0. QDate::dayOfWeek counts Monday as 1 and Sunday as 7, so such a number
// has to be taken modulo 7 before it is used as an index: 7 becomes 0, and 1 to 6 already fit.
const char16_t* const kStoredDays[7] = {
    u"Sunday", u"Monday", u"Tuesday", u"Wednesday", u"Thursday", u"Friday", u"Saturday",
};

// Language, country; several of either are separated by ",".
const char16_t* const kStoredLanguageCountries[] = {
    u"English", u"England",
    u"Welsh", u"Wales",
    u"French", u"France",
    u"German", u"Germany",
    u"Spanish", u"Spain,Mexico",
    u"Italian", u"Italy",
    u"Greek", u"Greece",
    u"Hebrew", u"Israel",
    u"Hindi,Punjabi,Urdu", u"India",
    u"Japanese", u"Japan",
    u"Turkish", u"Turkey",
    u"Slovak", u"Slovakia",
    u"Russian", u"Russia",
    u"Gaelic", u"Scotland",
    u"Romanian", u"Romania",
    u"Polish", u"Poland",
    u"Latin", u"ancient Rome",
    u"Arabic", u"Arabia",
    kCatalogueEndOfList,
};

// The marker has to stay last, as nothing else tells ReadWordList where the array ends. Words that
// occur twice are kept twice: "Lost" takes two positions in the finished list.
const char16_t* const kStoredPasswordAdjectives[] = {
    u"English", u"Welsh", u"French", u"Spanish", u"German", u"Italian", u"Greek", u"Turkish", u"Russian",
    u"Gaelic", u"Polish", u"Red", u"Green", u"Blue", u"Yellow", u"Magenta", u"Cyan", u"Last", u"First",
    u"Second", u"Purple", u"Pink", u"Brown", u"White", u"Black", u"Orange", u"Third", u"Classic", u"Mustard",
    u"Ruby", u"Silver", u"Gold", u"Super", u"Ultra", u"Hyper", u"Handy", u"Lost", u"Clever", u"Frozen",
    u"Alpha", u"Small", u"Tiny", u"Huge", u"Left", u"Right", u"Retro", u"Beta", u"Gamma", u"Magic", u"Delta",
    u"Spiky", u"Echo", u"Paper", u"Pepper", u"Loud", u"Quiet", u"Noisy", u"Dry", u"Smooth", u"Sharp", u"Soft",
    u"Salty", u"Spicy", u"Creative", u"Wet", u"Top", u"Your", u"Funny", u"Silent", u"Metal", u"Plastic",
    u"Multi", u"Happy", u"Folded", u"Silly", u"Floppy", u"Empty", u"Heavy", u"Flat", u"Simple", u"Free",
    u"Real", u"Walking", u"Shiny", u"Stress", u"Fast", u"Slow", u"Speedy", u"Lost", u"Liquid", u"Solid",
    u"Throw", u"Roll", u"Panic", u"Broad", u"Carry", u"Stack", u"Balance", u"Push", u"Jumping", u"Running",
    u"Lovely", u"Furry", u"Still", u"Windy", u"Alien", u"Moving", u"Random", u"Rainbow", u"Pretty", u"Bacon",
    u"Unreal", u"Chrome", u"Mini", u"Print", u"Arcade", u"Live", u"Dead", u"Turbo", u"Solo", u"Video", u"Solar",
    u"Hot", u"Cold", u"Icy", u"Bitter", u"Sweet", kCatalogueEndOfList,
};

// As with the adjectives, repeated words such as "Sky" and "Blast" keep both their positions, so
// the list's size is not the number of different words. "Pepper" is in both lists, so an adjective
// and a noun can be the same word.
const char16_t* const kStoredPasswordNouns[] = {
    u"Box", u"Car", u"Circle", u"Triangle", u"Book", u"House", u"Horse", u"Cat", u"Dog", u"Ribbon", u"Peanut",
    u"Train", u"Comedy", u"Rabbit", u"Pen", u"Table", u"Chair", u"Elephant", u"Fly", u"Apple", u"Pear",
    u"Music", u"Owl", u"Fish", u"Feet", u"Fingers", u"Colours", u"Sounds", u"Feelings", u"Sight", u"Speak",
    u"Crowd", u"Blast", u"Golf", u"Tango", u"Ink", u"Brain", u"Tail", u"Monday", u"Tuesday", u"Wednesday",
    u"Thursday", u"Friday", u"Saturday", u"Sunday", u"Mother", u"Father", u"Mind", u"Tooth", u"Star", u"Sun",
    u"Moon", u"Comet", u"Sky", u"Cloud", u"Wind", u"Earth", u"Desk", u"Carpet", u"Rug", u"Ring", u"Flight",
    u"Water", u"Rule", u"Hear", u"Taste", u"Bee", u"Wasp", u"Coat", u"Socks", u"Puppet", u"Candle", u"Jewel",
    u"Quiz", u"Job", u"Teeth", u"Bird", u"Carrot", u"Onion", u"Pepper", u"Money", u"Change", u"Purse", u"Cash",
    u"Toe", u"Eye", u"Hair", u"Beard", u"Answer", u"Walk", u"Gun", u"Bell", u"Sky", u"Stick", u"Whistle",
    u"Boy", u"Girl", u"Weekend", u"Slipper", u"Window", u"Dump", u"Question", u"Bike", u"Blast", u"Rat",
    u"Chop", u"Hamster", u"Garlic", u"Phone", u"Telly", u"Summer", u"Winter", u"Door", u"Charge", u"Hair",
    u"Boat", u"Mat", u"Emu", u"Lion", u"Tiger", u"Ant", u"Mouse", u"Cheese", u"Water", u"Fire", u"Spice",
    u"Lever", u"Planet", u"System", u"Ship", u"Seat", u"Key", u"Boom", u"Boot", u"Shoe", u"Shoes", u"Choice",
    u"Trade", u"Cannon", u"Bag", u"Corn", u"Hat", u"Skies", u"Duck", u"Music", u"Dance", u"Flight", u"Space",
    u"Toy", u"Gift", u"Tune", u"Mash", u"Cup", u"Mug", u"Glass", u"Grit", u"Spark", u"Image", u"Castle",
    u"Candle", u"Wand", u"Burger", u"Subway", u"King", u"Queen", u"Prince", u"Princess", u"Fairy", u"Slime",
    u"Photo", u"Panda", u"Picture", u"Cube", u"Scratch", u"Spiral", u"Martian", u"Rhyme", u"Score", u"Game",
    u"Puzzle", u"Rift", u"Pencil", u"Burger", u"Whisper", u"Mix", u"Robot", u"Game", u"Juice", u"Code", u"Club",
    u"Atlas", u"Office", u"Tower", u"Spot", u"Writing", u"Block", u"Answer", u"Question", u"Loop", u"Stage",
    u"Sprite", u"Zebra", u"Goat", u"Ghost", u"Beetle", u"Hornet", u"History", u"Heart", u"Leg", u"Toes",
    u"Town", u"Village", u"City", u"Street", u"Future", u"Past", u"Bin", u"Bottle", u"Tin", u"Speaker",
    u"Trumpet", u"Piano", u"Drums", u"Flute", u"Pyramid", u"Gear", u"Socket", u"Nut", u"Bolt", u"Fan",
    u"Poster", u"Cap", kCatalogueEndOfList,
};

// A Year 6 pupil's end-of-year report, for trying AI actions on. Paragraphs
// are separated by the two characters "\n" twice; the window that shows it
// turns each into CR LF.
const char16_t kStoredSampleReport[] =
    u"Sophie has had a wonderful final year at primary school. "
    u"She has grown in confidence and maturity throughout Year 6, has worked hard in every subject and takes real pride in the care she puts into her work. "
    u"Her writing in particular has come on very well. "
    u"She meets new challenges with a positive attitude, and she is well prepared for her move to secondary school in September.\\n\\n"
    u"Sophie's behaviour has been exemplary all year, and she has been a kind and dependable role model for the younger pupils. "
    u"She took on her role as house captain with great enthusiasm, cheering on her team at sports day and leading house assemblies with confidence. "
    u"She played in the netball and athletics teams and ran a very popular cake stall at the summer fair with her friends. "
    u"On our school trip to France she was keen to practise her French, asked thoughtful questions and was a pleasure to travel with.\\n\\n"
    u"It has been a joy to teach Sophie, and we are very proud of all that she has achieved. "
    u"We wish her every success and happiness at secondary school, and we are sure that she will continue to shine.";

// Reads texts from `stored` up to the end marker.
QStringList ReadWordList(const char16_t* const* stored) {
    // Takes no length: an array without the marker would be read past its end. That is why the
    // seasons, number words, months and days, which have no marker, are copied by loops of their
    // own.
    QStringList words;
    // An empty text is not the marker and would be added as an empty word. fromUtf16 reads up to
    // the literal's closing zero and copies the characters, so the list does not depend on the
    // stored arrays.
    for (; QStringView(*stored) != QStringView(kCatalogueEndOfList); ++stored) words.append(QString::fromUtf16(*stored));
    return words;
}

// Clearing first makes a second fill replace the entries rather than double them. The stored
// subjects go in before the grids, and that order is the order of subjectCatalogue.
void FillSubjectCatalogue() {
    subjectCatalogueStore.clear();
    // Counts texts, not entries: one entry takes three of them.
    const qsizetype storedTexts = std::size(kStoredCatalogue);
    // The test on i + 2 means a last group with fewer than three texts is left out rather than
    // read past the end. A text missing earlier in the table is not noticed: it would move each
    // later text into the wrong field.
    for (qsizetype i = 0; i + 2 < storedTexts; i += 3) {
        subjectCatalogueStore.append(ReadCatalogueEntry(QString::fromUtf16(kStoredCatalogue[i]),
                                                        QString::fromUtf16(kStoredCatalogue[i + 1]),
                                                        QString::fromUtf16(kStoredCatalogue[i + 2])));
    }
    // Declared outside both loops so that it runs on from one suffix to the next: "Grid 9" has
    // code 52 and "Grid 0a" has 53.
    int code = kFirstGridCode;
    for (const char16_t* suffix : kGridNameSuffixes) {
        for (int digit = 0; digit <= 9; ++digit, ++code) {
            const QString name = QStringLiteral("Grid %1%2").arg(digit).arg(QString::fromUtf16(suffix));
            // Builds the same text form as the stored table so that one reader serves both. Digit
            // 7 with suffix "c" has code 80 and gives "080," followed by four blanks, that is, an
            // entry without marks; the lone "*" leaves its bank empty.
            subjectCatalogueStore.append(
                ReadCatalogueEntry(QStringLiteral("%1,    ").arg(code, 3, 10, QChar(u'0')), name, QStringLiteral("*")));
        }
    }
}

void FillYearGroups() {
    yearGroupStore.clear();
    // Counted up once per name in the loop below, so the ids follow the stored order alone.
    qint32 id = kFirstYearGroupId;
    for (const QString& name : ReadWordList(kStoredYearGroups)) yearGroupStore.append(YearGroup{id++, name});
}

// The season list is appended to and so has to be cleared first. The three arrays have a fixed
// size, and each of their slots is simply written again.
void FillCalendarWords() {
    seasonNameStore.clear();
    for (const char16_t* season : kStoredSeasons) seasonNameStore.append(QString::fromUtf16(season));
    for (int n = 0; n < kNumberWordSlots; ++n) numberWordStore[n] = QString::fromUtf16(kStoredNumberWords[n]);
    // No month has the number 0, so looking it up gives an empty name instead of January.
    monthNameStore[0] = QString();
    // Month 1 reads stored text 0, "January", and month 12 reads stored text 11, "December".
    for (int month = 1; month <= 12; ++month) monthNameStore[month] = QString::fromUtf16(kStoredMonths[month - 1]);
    for (int day = 0; day < 7; ++day) dayNameStore[day] = QString::fromUtf16(kStoredDays[day]);
}

void FillLanguageCountries() {
    languageCountryStore.clear();
    const QStringList texts = ReadWordList(kStoredLanguageCountries);
    // Walks in pairs, language then country; a language left without a country at the end would be
    // dropped.
    for (qsizetype i = 0; i + 1 < texts.size(); i += 2) {
        // A text naming several is stored whole: "Hindi,Punjabi,Urdu" with "India" is one entry,
        // and so is "Spanish" with "Spain,Mexico". Code looking for a single language or country
        // has to split at the commas itself.
        languageCountryStore.append(LanguageCountry{texts[i], texts[i + 1]});
    }
}

}  // namespace

// These names give read-only access to the stores above, so tables are changed only by the fill
// functions in this file. They are bound to the stores themselves and not to copies: a later fill
// shows through the same names. Before the first fill the lists have no entries, so even index 0
// is out of range there.
const QList<SubjectCatalogueEntry>& subjectCatalogue = subjectCatalogueStore;
const QList<YearGroup>& yearGroups = yearGroupStore;
const QStringList& seasonNames = seasonNameStore;
// Valid indexes are 0 to 21; a larger or negative number has to be caught before the lookup.
const std::array<QString, kNumberWordSlots>& numberWords = numberWordStore;
// Has a slot 0, but it holds an empty text; real names are at 1 to 12.
const std::array<QString, 13>& monthNames = monthNameStore;
// Indexes run from 0 for Sunday to 6 for Saturday.
const std::array<QString, 7>& dayNames = dayNameStore;
const QList<LanguageCountry>& languageCountries = languageCountryStore;
const QStringList& passwordAdjectives = passwordAdjectiveStore;
const QStringList& passwordNouns = passwordNounStore;
// Paragraph breaks are still the typed characters, a backslash and an "n", twice over; they are
// not line breaks yet.
const QString& sampleReportText = sampleReportTextStore;

// Splits the first text at its comma and works out the bank from the third. "037,****" with
// "Attendance" and an empty bank gives code 37, marks "****" and the bank "Attendance"; "017,  **"
// with "English" and "Literacy" gives code 17 and the bank "Literacy".
SubjectCatalogueEntry ReadCatalogueEntry(const QString& codeAndMarks, const QString& name, const QString& storedBank) {
    SubjectCatalogueEntry entry;
    const qsizetype comma = codeAndMarks.indexOf(QChar(u','));
    // Without a comma the whole text is the code. The leading zeros are harmless, as toInt reads
    // base 10 by default: "008" is 8. Text that is not a number gives code 0.
    entry.code = codeAndMarks.left(comma < 0 ? codeAndMarks.size() : comma).toInt();
    // The marks are not trimmed, so each keeps its place among the four characters: "016,  ww"
    // gives two blanks and then "ww", which differs from the "ww" and two blanks of "009,ww  ".
    entry.marks = comma < 0 ? QString() : codeAndMarks.mid(comma + 1);
    entry.name = name;
    // An empty text means that the bank has the subject's own name, which saves storing "Science"
    // twice.
    if (storedBank.isEmpty()) {
        entry.bank = name;
    } else if (storedBank.startsWith(QChar(u'*'))) {
        // A lone "*" means no bank, as for "Break" and the grids. A longer text starting with "*"
        // is not used as a bank name; the subject's name is taken instead.
        entry.bank = storedBank.size() == 1 ? QString() : name;
    } else {
        entry.bank = storedBank;
    }
    // Comes after the general rules because it overrides them: for this code the bank is fixed,
    // whatever the stored text gave.
    if (entry.code == kCatalogueReturnSlipCode) entry.bank = QStringLiteral("Return Slip");
    return entry;
}

// Has to run before the tables are read. The steps do not use each other's results, so their order
// is free. It may run again with the same outcome, since each store is cleared or overwritten, but
// references and iterators to entries taken before that must not be used afterwards.
void FillCatalogueTables() {
    FillSubjectCatalogue();
    FillYearGroups();
    FillCalendarWords();
    FillLanguageCountries();
    // Assigning the new list replaces the old one, so these two stores need no clearing.
    passwordAdjectiveStore = ReadWordList(kStoredPasswordAdjectives);
    passwordNounStore = ReadWordList(kStoredPasswordNouns);
    // One literal made of joined parts, read to its closing zero, so it needs no "*" at the end.
    sampleReportTextStore = QString::fromUtf16(kStoredSampleReport);
}

}  // namespace qm

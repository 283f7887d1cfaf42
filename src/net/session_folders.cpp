/*
 * Turns outside names into folder names, sets up a user's folders and key, and builds passwords
 * from two words and a number. SetUserFolders appends to dataFolders.cacheFolder, which must
 * already be set and end in a slash, and leaves its results in dataFolders, sessionFolders and
 * schoolKeyBuffer. GeneratePassword draws through SecureRandomIndex and keeps its word lists and
 * last picks in sessionFolders, so each call depends on the one before. A failed random draw
 * travels up as -1 and ends as an empty password.
 */
#include "net/session_folders.h"

#include "core/core_state.h"
#include "core/crypto_library.h"
#include "core/file_writer.h"
#include "core/text_utilities.h"
#include "model/session_state.h"
#include "net/net_state.h"
#include "net/request_envelope.h"


#include <QDir>
#include <QFile>

#include <cstdint>

namespace qm {

namespace {

// SecureRandomIndex picks a position in this list, and std::size supplies the length, so words can
// be added without changing a count.
const char* const kFirstWords[] = {
    "English", "Welsh", "French", "Spanish", "German", "Italian", "Greek", "Turkish", "Russian",
    "Gaelic", "Polish", "Red", "Green", "Blue", "Yellow", "Orange", "Purple", "Pink", "Brown",
    "Black", "White", "Grey", "Silver", "Golden", "Violet", "Indigo", "Scarlet", "Crimson", "Amber",
    "Cyan", "Magenta", "Maroon", "Navy", "Olive", "Teal", "Ivory", "Bronze", "Copper", "Lilac",
    "First", "Second", "Third", "Fourth", "Fifth", "Sixth", "Seventh", "Eighth", "Ninth", "Tenth",
    "Eleventh", "Twelfth", "Big", "Small", "Tiny", "Giant", "Happy", "Sunny", "Rainy", "Windy",
    "Snowy", "Cloudy", "Quick", "Slow", "Bright", "Dark", "Light", "Heavy", "Soft", "Hard", "Loud",
    "Quiet", "Lucky", "Clever", "Brave", "Bold", "Calm", "Gentle", "Proud", "Wild", "Young", "Old",
    "New", "Ancient", "Modern", "Shiny", "Dusty", "Sandy", "Rocky", "Stormy", "Frosty", "Misty",
    "Magic", "Secret", "Hidden", "Lost", "Found", "Royal", "Noble", "Humble", "Jolly", "Merry",
    "Silly", "Funny", "Fancy", "Plain", "Round", "Square", "Flat", "Tall", "Short", "Long", "Wide",
    "Narrow", "Early", "Late", "Busy", "Lazy", "Sleepy", "Wise", "Fresh", "Lost", "Smooth", "Hot",
    "Cold", "Icy", "Bitter", "Sweet",
};
const char* const kSecondWords[] = {
    "Box", "Car", "Circle", "Triangle", "Book", "House", "Horse", "Cat", "Dog", "Ribbon", "Square",
    "Table", "Chair", "Window", "Door", "Garden", "Tree", "Flower", "River", "Mountain", "Ocean",
    "Island", "Castle", "Tower", "Bridge", "Road", "Train", "Plane", "Boat", "Ship", "Rocket",
    "Planet", "Star", "Moon", "Sun", "Cloud", "Rain", "Snow", "Storm", "Wind", "Lamp", "Candle",
    "Clock", "Watch", "Phone", "Pencil", "Pen", "Brush", "Paint", "Paper", "Letter", "Parcel",
    "Basket", "Bucket", "Spade", "Rake", "Hammer", "Drill", "Saw", "Ladder", "Rope", "Chain",
    "Anchor", "Sail", "Wheel", "Engine", "Piano", "Guitar", "Drum", "Flute", "Trumpet", "Violin",
    "Bell", "Whistle", "Kite", "Ball", "Bat", "Racket", "Glove", "Boot", "Shoe", "Sock", "Hat",
    "Scarf", "Coat", "Jacket", "Shirt", "Button", "Zip", "Pocket", "Purse", "Wallet", "Coin", "Key",
    "Lock", "Gate", "Fence", "Wall", "Roof", "Chimney", "Brick", "Stone", "Pebble", "Shell", "Sand",
    "Beach", "Wave", "Harbour", "Forest", "Meadow", "Field", "Farm", "Barn", "Tractor", "Sheep",
    "Cow", "Pig", "Goat", "Duck", "Goose", "Hen", "Rabbit", "Mouse", "Fox", "Badger", "Otter",
    "Deer", "Bear", "Wolf", "Lion", "Tiger", "Zebra", "Giraffe", "Monkey", "Panda", "Koala",
    "Camel", "Llama", "Eagle", "Owl", "Robin", "Swan", "Parrot", "Penguin", "Dolphin", "Whale",
    "Shark", "Crab", "Lobster", "Salmon", "Trout", "Frog", "Toad", "Snail", "Beetle", "Spider",
    "Ant", "Bee", "Wasp", "Moth", "Butterfly", "Apple", "Pear", "Plum", "Cherry", "Lemon", "Melon",
    "Grape", "Banana", "Carrot", "Potato", "Onion", "Pepper", "Tomato", "Bean", "Pea", "Bread",
    "Cake", "Biscuit", "Muffin", "Pie", "Jam", "Honey", "Cheese", "Butter", "Milk", "Tea", "Coffee",
    "Juice", "Cup", "Mug", "Plate", "Bowl", "Spoon", "Fork", "Knife", "Kettle", "Teapot", "Oven",
    "Fridge", "Sink", "Bath", "Towel", "Pillow", "Blanket", "Carpet", "Curtain", "Mirror", "Comb",
    "Ladle", "Sponge", "Soap", "Bottle", "Jar", "Tin", "Can", "Bag", "Sack", "Trunk", "Crate",
    "Barrel", "Tent", "Hut", "Cabin", "Palace", "Temple", "Socket", "Nut", "Bolt", "Fan", "Poster",
    "Cap",
};

// Long enough for any account code or login, short of the file-name limit
// even when every character needs three bytes of UTF-8.
constexpr qsizetype kMaxComponentLength = 80;

// "%" is escaped too, so that a name holding the text "%2F" becomes "%252F" and stays apart from
// "/", which becomes "%2F".
bool NeedsEscape(QChar c) {
    const char16_t u = c.unicode();
    return u < 0x20 || u == 0x7F || u == '%' || u == '/' || u == '\\' || u == ':';
}

// The first "%" stays as text and "%1" takes the number, padded to two digits: a tab gives "%09"
// and "/" gives "%2F".
QString Escaped(char16_t u) {
    return QStringLiteral("%%1").arg(uint(u), 2, 16, QLatin1Char('0')).toUpper();
}

QStringList WordList(const char* const* words, size_t count) {
    QStringList list;
    list.reserve(qsizetype(count));
    for (size_t i = 0; i < count; ++i) list.append(QString::fromLatin1(words[i]));
    return list;
}

}  // namespace

QString SafeFolderName(const QString& name) {
    // An empty component would name the parent folder itself. A lone "%" cannot clash, because an
    // escape has two digits after its "%".
    if (name.isEmpty()) return QStringLiteral("%");
    QString out;
    out.reserve(name.size() + 8);
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name.at(i);
        // Only a leading dot matters: ".." becomes "%2E." and no longer means the parent folder,
        // while "a.b" stays as it is.
        if (NeedsEscape(c) || (i == 0 && c == QLatin1Char('.'))) out += Escaped(c.unicode());
        else out += c;
    }
    // "%~" never comes from an escape, so a cut name cannot meet an uncut one.
    if (out.size() > kMaxComponentLength)
        out = out.left(kMaxComponentLength - 18) + QStringLiteral("%~") + Sha1Hex(name).left(16);
    // A cut name is exactly 80 characters: 62 kept, two for "%~" and 16 digest digits. The digest
    // is taken from the unescaped, uncut name, so long names that share their first 62 characters
    // still get different endings.
    return out;
}

// Latin-1 gives one byte per character, so 60 characters fill at most the 60 bytes that
// KeyBuffer::store keeps before its closing zero.
QByteArray KeyTextBytes(const QString& keyText) { return keyText.trimmed().toLower().left(60).toLatin1(); }

void SetUserFolders(const QString& keyText, const QString& userName) {
    const QByteArray key = KeyTextBytes(keyText);
    // With an empty key text the earlier key and its flag stay as they were; only the folders
    // change.
    if (!key.isEmpty()) {
        sessionFolders.encryptionKeySet = 1;
        // The store clears the whole buffer first, so a shorter key leaves no tail of a longer one
        // behind.
        schoolKeyBuffer.store(key);
    }
    DataFolders& folders = dataFolders;
    folders.userFolder = AddTrailingSlash(folders.cacheFolder + SafeFolderName(userName));
    // The user folder is made before the two folders that lie inside it.
    MakePrivateFolder(folders.userFolder);
    sessionFolders.personalFile = folders.userFolder + QStringLiteral("personal.txt");
    sessionFolders.backupFolder = folders.userFolder + QStringLiteral("backups/");
    MakePrivateFolder(sessionFolders.backupFolder);
    sessionFolders.statementsFolder = folders.userFolder + QStringLiteral("statements/");
    MakePrivateFolder(sessionFolders.statementsFolder);
}

QStringList PasswordFirstWords() { return WordList(kFirstWords, std::size(kFirstWords)); }
QStringList PasswordSecondWords() { return WordList(kSecondWords, std::size(kSecondWords)); }

void LoadPasswordWords() {
    sessionFolders.passwordFirstWords = PasswordFirstWords();
    sessionFolders.passwordSecondWords = PasswordSecondWords();
}

int SecureRandomIndex(int count) {
    if (count < 1) return -1;
    // Values at or above the largest multiple of count are drawn again, so
    // every index is equally likely.
    const std::uint64_t range = std::uint64_t(1) << 32;
    // For a count of 10, 4294967296 % 10 is 6, so the limit is 4294967290 and the six values from
    // there up are redrawn. The sum needs 64 bits because 2^32 itself does not fit in 32.
    const std::uint64_t limit = range - range % std::uint64_t(count);
    const CryptoLibrary* c = Crypto();
    if (c == nullptr) return -1;
    for (int tries = 0; tries < 64; ++tries) {
        unsigned char bytes[4];
        // RAND_bytes returns 1 only on success; after any other result the bytes must not be used.
        if (c->RAND_bytes(bytes, sizeof bytes) != 1) return -1;
        const std::uint64_t value = (std::uint64_t(bytes[0]) << 24) | (std::uint64_t(bytes[1]) << 16) |
                                    (std::uint64_t(bytes[2]) << 8) | std::uint64_t(bytes[3]);
        if (value < limit) return int(value % std::uint64_t(count));
    }
    // Less than half of the range is ever rejected, so 64 rejected draws in a row are practically
    // impossible; the bound just keeps the loop finite.
    return -1;
}

QString GeneratePassword(int extraDigit) {
    // The lists are filled on first use; if either is empty, both are loaded again. This comes
    // before the references below are used.
    if (sessionFolders.passwordFirstWords.isEmpty() || sessionFolders.passwordSecondWords.isEmpty())
        LoadPasswordWords();
    const QStringList& first = sessionFolders.passwordFirstWords;
    const QStringList& second = sessionFolders.passwordSecondWords;
    // A reference, so the assignment after a successful pick updates the shared state that the
    // next call compares with.
    std::array<int, 3>& last = sessionFolders.lastPasswordPicks;
    // No pick may repeat, so each list needs two words at least.
    if (first.size() < 2 || second.size() < 2) return QString();
    for (;;) {
        const int a = SecureRandomIndex(int(first.size()));
        const int b = SecureRandomIndex(int(second.size()));
        const int tens = SecureRandomIndex(9);
        const int units = SecureRandomIndex(10);
        const int extra = extraDigit ? SecureRandomIndex(10) : 0;
        // This check must come before the word lookups, since -1 is not a valid index.
        if (a < 0 || b < 0 || tens < 0 || units < 0 || extra < 0) return QString();
        // Tens are drawn from 0 to 8 and raised by one, so the number runs from 10 (0 and 0) to 99
        // (8 and 9) and always has two digits.
        const int number = (tens + 1) * 10 + units;
        QString password = first.at(a) + second.at(b) + QString::number(number);
        if (extraDigit) password += QString::number(extra);
        // A single repeated part rejects the whole draw, and all parts are drawn afresh. The extra
        // digit counts towards the length but is not compared: "PinkLamp12" has 10 characters and
        // is rejected, while "PinkLamp123" has 11 and can pass.
        if (password.size() <= 10 || a == last[0] || b == last[1] || number == last[2]) continue;
        last = {a, b, number};
        return password;
    }
}

}  // namespace qm

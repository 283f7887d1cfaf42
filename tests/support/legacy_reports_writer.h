/*
 * Builds a reports file in memory from the bottom up: integers and strings are appended to a
 * record, records are joined behind a header. LegacyFileOf goes from pupils to a whole file, while
 * LegacyFile takes ready-made record bytes, so a test can also pass in records it has altered or
 * cut short.
 */
#pragma once

// Writes reports files of the older products from plain records, so that a
// test's fixture reads as the table of pupils it holds.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtEndian>

namespace qm_test {

struct LegacySubject {
    QString name;
    QString text;
};

struct LegacyPupil {
    QString first;
    QString second;
    QString form;
    QList<LegacySubject> subjects;
};

// Lowest byte first: 77 becomes 4D 00 00 00. The cast makes shifting a negative value well
// defined. With a size of 2 the upper half is dropped; the size must not exceed 4.
inline void AppendInt(QByteArray& bytes, qint32 value, int size = 4) {
    for (int i = 0; i < size; ++i) bytes.append(char((quint32(value) >> (8 * i)) & 0xFF));
}

// The zero byte marks the end, so the text itself must not contain one.
inline void AppendString(QByteArray& bytes, const QString& text) {
    bytes.append(text.toUtf8());
    bytes.append('\0');
}

// One record's data, the fields the reader passes over filled with noise.
inline QByteArray LegacyRecord(const LegacyPupil& pupil) {
    QByteArray b;
    AppendString(b, QStringLiteral("id-7"));
    AppendString(b, QStringLiteral("unused"));
    AppendString(b, pupil.first);
    for (int i = 0; i < 3; ++i) AppendString(b, QStringLiteral("middle"));
    AppendString(b, pupil.second);
    AppendInt(b, 0x01020304);
    AppendString(b, QStringLiteral("2011-09-01"));
    AppendInt(b, 77);
    AppendString(b, QStringLiteral("2012-07-20"));
    AppendInt(b, 78);
    b.append('\x05');
    AppendString(b, pupil.form);
    for (int i = 0; i < 4; ++i) AppendString(b, QStringLiteral("teacher"));
    b.append(QByteArray(7, '\x09'));
    for (int i = 0; i < 5; ++i) AppendString(b, QStringLiteral("extra"));
    b.append('\x01');
    // The count takes two bytes, so it holds up to 65535 subjects.
    AppendInt(b, qint32(pupil.subjects.size()), 2);
    for (const LegacySubject& subject : pupil.subjects) {
        AppendString(b, QStringLiteral("code"));
        AppendString(b, subject.name);
        b.append('\x02');
        AppendString(b, subject.text);
    }
    return b;
}

// Written as a subtraction because 2147483648 does not fit an int. As the lowest value, it leaves
// zero and other negatives free to be used as deliberate counts.
inline constexpr qint32 kAsManyAsRecords = -2147483647 - 1;

struct LegacyHeader {
    QByteArray magic = "er0";
    qint32 count = kAsManyAsRecords;
    qint32 headerLength = 12;
};

// The file: magic, count, header, then each record behind its length.
inline QByteArray LegacyFile(const QList<QByteArray>& records, const LegacyHeader& header = {}) {
    QByteArray b = header.magic;
    AppendInt(b, header.count == kAsManyAsRecords ? qint32(records.size()) : header.count);
    AppendInt(b, header.headerLength);
    // The length above is written as given; zero or a negative length adds no header bytes.
    if (header.headerLength > 0) b.append(QByteArray(header.headerLength, 'h'));
    for (const QByteArray& record : records) {
        // Counts the record's bytes alone, without these four.
        AppendInt(b, qint32(record.size()));
        b.append(record);
    }
    return b;
}

inline QByteArray LegacyFileOf(const QList<LegacyPupil>& pupils, const LegacyHeader& header = {}) {
    QList<QByteArray> records;
    for (const LegacyPupil& pupil : pupils) records.append(LegacyRecord(pupil));
    return LegacyFile(records, header);
}

}  // namespace qm_test

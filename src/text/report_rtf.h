#pragma once

// Report texts with their markup as RTF: one section's text as an RTF
// fragment, and the frame of an exported document (header, one heading and
// paragraph group per section for each pupil, closing group).

#include <QList>
#include <QString>
#include <QtGlobal>

namespace qm {

// The subject of the section being converted: fills "[language]",
// "[country]" and "[subject]".
struct RtfSubject {
    QString language;
    QString country;
    QString name;
};

// One section of a pupil's page as the export reads it.
struct RtfSection {
    qint32 type = 0;  // 0 Title, 5 Sub-Heading, 6 Report Text, 9 Pre Text, 10 Post Text, others left out
    QString text;     // with its report markup
    RtfSubject subject;
};

// A plain text as RTF: backslashes and braces as literals, every character
// of 128 and above as a Unicode escape with "?" as its byte for readers
// without Unicode.
QString EscapeRtfText(const QString& text);
// The same for a value that holds no markup (a name, a merged field):
// control characters are left out first, so that none reaches the file raw.
QString EscapeRtfValue(const QString& text);

// The section text as an RTF fragment for the open pupil (no paragraph end):
// line ends become "\line"; "[b]" "[i]" "[u]" "[s]" and the colour tags open
// a group with their control word ("\cf" and the colour's place in the
// document's colour table, counted from `firstColour`; with `firstColour` 0
// colours are dropped) and their closing tags close it, so that a closing
// tag ends its own style and no other (a group is never left open); alignment
// tags vanish, placeholders are expanded with the name first, and the
// expanded text is escaped afterwards, so that no name, subject or typed
// character can open or close an RTF group.
QString ConvertMarkupToRtf(const QString& text, const RtfSubject& subject, int firstColour = 1);

// The colours of the colour tags as entries of an RTF colour table, red to
// black, as the report page draws them.
QString RtfColourEntries();

// True when the text has an opening colour tag.
bool RtfMarkupHasColour(const QString& text);

// The document's opening: "{\rtf1\ansi\ansicpg1252", the colour table
// (the colours of the tags from 1), and the document properties group with
// the title, subject (the report set's name, letters and digits only) and
// company of the running edition.
QString RtfExportHeader(const QString& reportName);

// One pupil's part: the bold heading "<forename> <surname>'s <report>
// report." and a paragraph group per Title, Sub-Heading, Pre, Report and Post
// Text section, in the order given. The sections are converted for the open
// pupil, so the caller opens the pupil's page first.
QString RtfExportPupil(const QString& forename, const QString& surname, const QString& reportName,
                       const QList<RtfSection>& sections);

// Closes the document's group.
QString RtfExportFooter();

// The whole document of the pieces above as UTF-8 without a byte-order mark.
QByteArray RtfExportBytes(const QString& document);

}  // namespace qm

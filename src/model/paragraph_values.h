#pragma once

// What a teacher edits in one paragraph: its text and the values set beside
// it. The page item, the queue of unsent edits, the paragraph store and the
// status list each hold one, and hand it on whole.

#include <QString>
#include <QtGlobal>

namespace qm {

struct ParagraphValues {
    QString text;           // report markup
    QString grade;
    qint32 state = 0;       // 0 Not started, 1 Empty, 2 Started, 3 Finished
    qint32 assessment = 0;  // 0 none, 1 Below, 2 At, 3 Above
    QString assesstext;
    qint32 words = 0;
    qint32 scaler = 0;      // -100 to 100

    friend bool operator==(const ParagraphValues&, const ParagraphValues&) = default;
};

// The values part of a record that holds them, for copying it whole.
inline ParagraphValues& ValuesOf(ParagraphValues& record) { return record; }
inline const ParagraphValues& ValuesOf(const ParagraphValues& record) { return record; }

}  // namespace qm

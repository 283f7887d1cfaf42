#pragma once

// The members of a "saveparagraph" request that follow the envelope's
// credentials. The editor and the archive import send the same members in
// two orders (the service reads them by name); both are written here, with
// the texts as server text values and every number in decimal, so that no
// text reaches the body as it stands.

#include <QString>
#include <QtGlobal>

namespace qm {

struct SaveParagraphMembers {
    QString body;  // plain; its checksum goes as "newcheck"
    qint32 report = 0;
    qint32 state = 0;
    qint32 assessment = 0;
    QString assesstext;
    qint32 words = 0;
    QString grade;
    qint32 document = 0;
    qint32 subject = 0;
    qint32 student = 0;
    qint32 scaler = 0;
    qint32 paragraph = 0;  // 0: a paragraph to create, sent without the member
    qint32 oldcheck = 0;   // the stored text's checksum; 0 for a paragraph to create
};

enum class SaveParagraphOrder {
    kEditor,  // ... words, scaler, grade, document, subject, student ...
    kImport,  // ... words, grade, document, subject, student, scaler ...
};

// 'key':'value' pairs joined by commas, "oldcheck" last.
QString WriteSaveParagraphMembers(const SaveParagraphMembers& members, SaveParagraphOrder order);

}  // namespace qm

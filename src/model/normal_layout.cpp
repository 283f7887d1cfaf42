/*
 * Translates colon-separated records into the numbered sections of the advanced form.
 * ExpandNormalLayout splits the text and handles footers and page breaks, while
 * AppendSubjectRecord handles the subject kinds. Both write through one AdvancedWriter, whose open
 * flag carries over from record to record, so a sub-subject can join the box its subject opened.
 * Subjects come from the global schoolRecords, which has to be filled before the call.
 */
#include "model/normal_layout.h"

#include <QStringList>

#include "core/server_text.h"
#include "core/text_utilities.h"
#include "model/records_state.h"
#include "model/section_list.h"

namespace qm {

namespace {

// The advanced form being written, with its one open box.
class AdvancedWriter {
public:
    // Border 0 turns boxes off altogether: OpenBox then never sets the flag, so CloseBox writes
    // nothing either.
    explicit AdvancedWriter(qint32 border) : border_(QString::number(border)), boxed_(border != 0) {}

    // Fields "3" and "1" become "3,1:".
    void Append(const QStringList& fields) {
        result_ += fields.join(u',');
        result_ += u':';
    }
    void OpenBox() {
        if (!boxed_) return;
        Append({QStringLiteral("3"), border_});
        open_ = true;
    }
    void CloseBox() {
        if (!open_) return;
        Append({QStringLiteral("7"), border_});
        open_ = false;
    }
    // Footer of the old page, gap, header of the new one. Callers close the box first, so that it
    // does not span the break.
    void PageBreak() {
        Append({QStringLiteral("2")});
        Append({QStringLiteral("8")});
        Append({QStringLiteral("1")});
    }
    bool BoxOpen() const { return open_; }
    const QString& Border() const { return border_; }
    QString Finish() {
        // The box has to close before the colons are cut, as closing it adds a section. An empty
        // layout ends up as "1".
        CloseBox();
        while (result_.endsWith(u':')) result_.chop(1);
        return result_;
    }

private:
    QString result_;
    QString border_;
    bool boxed_;
    bool open_ = false;
};

// A number field rewritten as the value it reads as.
QString Number(const QStringList& fields, qsizetype n) {
    // Here n counts from 1 with the kind as field 1, while value() counts from 0: n = 6 reads
    // fields[5]. A field that is not there reads as an empty string.
    return QString::number(SectionNumber(fields.value(n - 1)));
}

// The pointer leads into the shared list and holds only until that list changes.
const SubjectRecord* FindSubject(qint32 id) {
    for (const SubjectRecord& subject : std::as_const(schoolRecords.subjectList))
        if (subject.id == id) return &subject;
    return nullptr;
}

// "S", "<", ">" and "G": a subject's sections, inside its box.
void AppendSubjectRecord(AdvancedWriter& out, const QString& kind, const QStringList& fields) {
    // Id 0 means no subject and goes on with an empty name, so "<", ">" and "G" can place a
    // section outside any box.
    const qint32 id = SectionNumber(fields.value(1));
    const SubjectRecord* subject = id != 0 ? FindSubject(id) : nullptr;
    if (id != 0 && subject == nullptr) return;  // an unknown subject: nothing, an open box stays open
    const QString name = subject ? subject->name : QString();
    // A ">" in the name marks a sub-subject; a leading ";" leaves out its title.
    const bool subSubject = name.contains(u'>');
    const bool noTitle = TrimSpaces(name).startsWith(u';');
    const QString& border = out.Border();
    const QString subjectText = QString::number(id);

    // Closing comes before opening: a main subject ends the box before it and starts its own,
    // while a sub-subject opens one only when none is open. With border 1, a subject and its
    // sub-subject give 3, 0, 5 and a single 7 at the end.
    if (!subSubject) out.CloseBox();
    if (subject && !out.BoxOpen()) out.OpenBox();
    if (subject && !noTitle)
        out.Append({subSubject ? QStringLiteral("5") : QStringLiteral("0"), border, subjectText});

    if (kind == u"S") {
        if (!subject) return;
        const QString pre = fields.value(2);
        const QString report = fields.value(3);
        const QString post = fields.value(4);
        if (!pre.isEmpty()) out.Append({QStringLiteral("9"), border, pre, subjectText});
        // Decoded only for this test; the section gets the text still encoded. A leading ";"
        // leaves the report out but keeps the texts before and after it.
        if (!DecodeServerText(report).startsWith(u';'))
            out.Append({QStringLiteral("6"), border, subjectText, Number(fields, 6), Number(fields, 7), report,
                        Number(fields, 8), Number(fields, 9)});
        if (!post.isEmpty()) out.Append({QStringLiteral("10"), border, post, subjectText});
    } else if (kind == u"<") {
        out.Append({QStringLiteral("9"), border, fields.value(2), subjectText});
    } else if (kind == u">") {
        out.Append({QStringLiteral("10"), border, fields.value(2), subjectText});
    } else {  // "G"
        // Number counts from 1 and value() from 0, so these are fields[3], fields[4] and
        // fields[2], in that order.
        out.Append({QStringLiteral("12"), border, subjectText, Number(fields, 4), fields.value(4), fields.value(2)});
    }
}

}  // namespace

QString ExpandNormalLayout(const QString& normalForm) {
    const QChar first = normalForm.isEmpty() ? QChar() : normalForm.front();
    // The first character is taken as the border and dropped below even when it is not a digit,
    // which counts as 0.
    const qint32 border = first >= u'0' && first <= u'9' ? first.unicode() - u'0' : 0;
    AdvancedWriter out(border);
    out.Append({QStringLiteral("1")});

    const QString records = normalForm.mid(1);
    for (const QStringView rawRecord : QStringView(records).split(u':')) {
        const QString record = TrimSpaces(rawRecord);
        if (record.isEmpty() || record.startsWith(u'*')) continue;
        const QStringList fields = record.split(u',');
        const QString kind = fields.front().toUpper();
        if (kind == u"F") {
            out.CloseBox();
            // "F,Text,40,1" gives "11,0,40,Text:", and its last field, not being 0, adds a page
            // break.
            out.Append({QStringLiteral("11"), QStringLiteral("0"), Number(fields, 3), fields.value(1)});
            if (SectionNumber(fields.value(3)) != 0) out.PageBreak();
        } else if (kind == u"B") {
            out.CloseBox();
            out.PageBreak();
        } else if (kind == u"S" || kind == u"<" || kind == u">" || kind == u"G") {
            AppendSubjectRecord(out, kind, fields);
        }
    }
    return out.Finish();
}

}  // namespace qm

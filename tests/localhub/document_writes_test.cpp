// The stand-in's attendance form of "updatedocument": the four figures of
// one existing document change, nothing else of it does, and only that
// report set's documents stamp moves (with the report sets' list).

#include "core/json.h"
#include "hub.h"
#include "hub_commands.h"
#include "net/request_envelope.h"
#include "net/transport_test_support.h"

#include <QMap>
#include <QStringList>
#include <gtest/gtest.h>

using namespace qm;

namespace {

// Commands go to the hub object directly, without a network connection, and each test compares
// complete readings taken before and after its writes. Document gives one document as a map of
// member names to text, and Stamps gives the update stamps of the lists and report sets in the
// same shape. Because whole maps are compared, a change to a member no one thought of fails the
// test too.
constexpr char kPassword[] = "Bluebell2024";
// The demo school's spring report set (the school's current one) and its
// document for pupil 1; the autumn set is another.
constexpr int kSpring = 41, kAutumn = 40, kDocument = 101;

QString DocumentText(const JsonValue& object, const char* member) { return hub_commands::MemberText(object, member); }

struct DocumentWritesTest : transport_test::HubTest {
    // Signs each command as the given teacher, with the one password the demo teachers used here
    // share. A reply that cannot be parsed is recorded as a failure, but the test goes on with
    // what was read.
    JsonDocument Command(const char* command, const QString& fields, const char* user = "jpatel") {
        return hub_commands::SendCommand(*hub, command, fields, user, kPassword);
    }

    // Every member of the document as text, by name.
    QMap<QString, QString> Document(int report, int id) {
        // The command returns all documents of a report set, so the one wanted is picked out by
        // its id. An id not in the set gives an empty map, which is why a test should check that
        // its first reading is not empty.
        const JsonDocument reply = Command("getdocuments", QString("'report':'%1'").arg(report));
        QMap<QString, QString> members;
        for (const JsonValue& d : reply.Member("documents")->Items()) {
            if (DocumentText(d, "id").toInt() != id) continue;
            for (const JsonMember& m : d.Members()) members.insert(m.first.toString(), m.second.Text());
        }
        return members;
    }

    // The documents stamps of both report sets and the details' list stamps,
    // by name.
    QMap<QString, QString> Stamps() {
        // The two sources share one map: the report sets add keys such as "documents of 41", the
        // details add plain list names such as "reports". The prefix keeps the two kinds of key
        // apart.
        QMap<QString, QString> stamps;
        const JsonDocument sets = Command("getreports", QString());
        for (const JsonValue& set : sets.Member("reports")->Items())
            stamps.insert("documents of " + DocumentText(set, "id"), DocumentText(set, "documents"));
        const JsonDocument details = Command("getdetails", QString());
        for (const char* list : hub_commands::kStampedLists)
            stamps.insert(list, DocumentText(details, list));
        return stamps;
    }

    // Goes through the keys of the later reading in the map's sorted order, so an expected list
    // must be sorted as well: "documents of 41" before "reports". A key present only in the
    // earlier reading is not reported.
    static QStringList Moved(const QMap<QString, QString>& before, const QMap<QString, QString>& after) {
        return hub_commands::MovedStamps(before, after);
    }
};

// Builds the fields in single quotes, which SendCommand swaps before sending. Document 101 of set
// 41 with "97", "3", "4" and "110" begins 'doc':'101','report':'41','attended':'97'. The figures
// are passed as text, so a row can send whatever it likes.
QString AttendanceFields(int doc, int report, const char* attended, const char* late, const char* unauthorised,
                         const char* total) {
    return QString("'doc':'%1','report':'%2','attended':'%3','late':'%4','unauthorised':'%5','total':'%6'")
        .arg(doc)
        .arg(report)
        .arg(attended, late, unauthorised, total);
}

TEST_F(DocumentWritesTest, TheFourFiguresChangeAndOnlyThatSetsStampsMove) {
    const QMap<QString, QString> before = Document(kSpring, kDocument);
    ASSERT_FALSE(before.isEmpty());
    const QMap<QString, QString> stampsBefore = Stamps();

    // Any signed-in teacher may send it, not only the administrator.
    const JsonDocument reply = Command("updatedocument", AttendanceFields(kDocument, kSpring, "97", "3", "4", "110"),
                                       "rmorgan");
    EXPECT_EQ(DocumentText(reply, "status"), "ok");

    // Starting from a copy of the earlier reading means that only the four figures may differ; a
    // member added, lost or altered elsewhere makes the maps unequal.
    QMap<QString, QString> expected = before;
    expected["attended"] = "97";
    expected["late"] = "3";
    expected["unauthorised"] = "4";
    expected["total"] = "110";
    QMap<QString, QString> after = Document(kSpring, kDocument);
    // The time of change has to move, but its new value is not known in advance. It is checked by
    // itself, then put back to the old value so that the full comparison below can hold.
    EXPECT_NE(after.value("updated_on"), before.value("updated_on"));
    after["updated_on"] = before.value("updated_on");
    EXPECT_EQ(after, expected);

    // The report sets' list stamp follows a documents stamp.
    const QMap<QString, QString> stampsAfter = Stamps();
    EXPECT_EQ(Moved(stampsBefore, stampsAfter), (QStringList{"documents of 41", "reports"}));
    // The report set's stamp and the document's own time of change must be the same text, not
    // merely both newer than before.
    EXPECT_EQ(stampsAfter.value("documents of 41"), Document(kSpring, kDocument).value("updated_on"));
}

TEST_F(DocumentWritesTest, WhatIsNotAnAttendanceUpdateOfAnExistingDocumentChangesNothing) {
    // Two kinds of refusal are told apart. A complete set of figures for a document that is not in
    // the named report set is answered as not found, even if the document exists in another set.
    // Fields that are not exactly the attendance form, with one missing or others added, are
    // refused as not permitted.
    const struct {
        const char* why;
        QString fields;
        const char* status;
    } rows[] = {
        {"a document of another report set", AttendanceFields(kDocument, kAutumn, "1", "1", "1", "1"),
         "Document not found."},
        {"no such document", AttendanceFields(9999, kSpring, "1", "1", "1", "1"), "Document not found."},
        {"a figure missing", "'doc':'101','report':'41','attended':'1','late':'1','total':'1'", "You do not have permission to do that."},
        {"the layout form", "'doc':'101','report':'41','profile':'3'", "You do not have permission to do that."},
        {"the import form", AttendanceFields(kDocument, kSpring, "1", "1", "1", "1") + ",'student':'1','state':'2'",
         "You do not have permission to do that."},
        {"no document named", "'report':'41','attended':'1','late':'1','unauthorised':'1','total':'1'",
         "You do not have permission to do that."},
    };
    // One reading before all the rows and one after them is enough, as no row may change anything.
    // The stamps are compared too, since they would show a write to some document other than the
    // one read here.
    const QMap<QString, QString> document = Document(kSpring, kDocument);
    const QMap<QString, QString> stamps = Stamps();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(DocumentText(Command("updatedocument", row.fields), "status"), row.status);
    }
    EXPECT_EQ(Document(kSpring, kDocument), document);
    EXPECT_EQ(Stamps(), stamps);
}

}  // namespace

#pragma once

// A command handed straight to the stand-in as a teacher of the demo school,
// and a member of its reply read as text.

#include "core/credentials.h"
#include "core/json.h"
#include "hub.h"
#include "net/request_envelope.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <string>

namespace hub_commands {

inline constexpr char kDemoPassword[] = "Bluebell2024";
// The lists whose stamps the school's details carry.
inline const char* const kStampedLists[] = {"users", "forms", "profiles", "students", "subjects", "reports", "images"};

// "" when the member is absent.
inline QString MemberText(const qm::JsonValue& object, const char* member) {
    const qm::JsonValue* v = object.Member(QString::fromLatin1(member));
    return v ? v->Text() : QString();
}

inline qm::JsonDocument SendCommand(localhub::Hub& hub, const char* command, const QString& fields, const char* user,
                                    const char* password = kDemoPassword) {
    const QString body = qm::SwapRequestQuotes(qm::BuildRequestEnvelope(qm::Credentials{user, password}, fields));
    qm::JsonDocument root;
    qm::JsonError error;
    const std::string reply = hub.HandleCommand(command, body.toStdString());
    EXPECT_TRUE(qm::ParseJson(QByteArray::fromStdString(reply), root, error)) << reply;
    return root;
}

// The keys whose stamps differ between two readings, in key order.
inline QStringList MovedStamps(const QMap<QString, QString>& before, const QMap<QString, QString>& after) {
    QStringList moved;
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (before.value(it.key()) != it.value()) moved << it.key();
    return moved;
}

}  // namespace hub_commands

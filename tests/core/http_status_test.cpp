#include <gtest/gtest.h>

#include "core/http_status.h"

namespace qm {
namespace {

TEST(HttpStatusTest, EveryKnownCodeHasItsText)
{
    const struct {
        int code;
        const char* text;
    } known[] = {
        {400, "We cannot or will not process the request due to something that is perceived to be a client error."},
        {401, "You must authenticate yourself to get the requested response. eg: Incorrect password or secret key."},
        {402, "There is an error due to a payment request."},
        {403, "You do not have access rights to the content; that is, it is unauthorized, the server is refusing to give the requested resource."},
        {404, "The server cannot find the requested resource.  You may be out of date?"},
        {405, "The request method is known by the server but is not supported by the target resource."},
        {406, "The content given does not conform to the criteria given by the user agent."},
        {407, "Authentication is needed to be done by a proxy."},
        {408, "Connection too too long, server timed out!"},
        {409, "You request conflicts with the current state of the server."},
        {410, "The requested content has been permanently deleted from server."},
        {411, "Server rejected the request because the Content-Length header field is not defined and the server requires it."},
        {412, "The client has indicated preconditions in its headers which the server does not meet."},
        {413, "Request entity is larger than limits defined by server. The server might close the connection or return an Retry-After header field."},
        {414, "The URI requested by the client is longer than the server is willing to interpret."},
        {415, "The media format of the requested data is not supported by the server, so the server is rejecting the request."},
        {416, "The range specified by the Range header field in the request cannot be fulfilled. It's possible that the range is outside the size of the target URI's data."},
        {417, "The expectation indicated by the Expect request header field cannot be met by the server."},
        {418, "The server refuses the attempt to brew coffee with a teapot!"},
        {421, "The request was directed at a server that is not able to produce a response."},
        {422, "The request was well-formed but was unable to be followed due to semantic errors."},
        {423, "The resource that is being accessed is locked."},
        {424, "The request failed due to failure of a previous request."},
        {425, "Indicates that the server is unwilling to risk processing a request that might be replayed."},
        {426, "The server refuses to perform the request using the current protocol but might be willing to do so after the client upgrades to a different protocol."},
        {428, "The origin server requires the request to be conditional."},
        {429, "The user has sent too many requests in a given amount of time."},
        {431, "The server is unwilling to process the request because its header fields are too large."},
        {451, "You requested a resource that cannot legally be provided, such as data censored by a government."},
        {500, "The server has encountered a situation it does not know how to handle."},
        {501, "The request method is not supported by the server and cannot be handled."},
        {502, "While working as a gateway to get a response needed to handle the request, got an invalid response."},
        {503, "The server is not ready to handle the request. Common causes are the server  is down for maintenance or is overloaded."},
        {504, "The server is acting as a gateway and cannot get a response in time."},
        {505, "The HTTP version used in the request is not supported by the server."},
        {506, "The server has an internal configuration error."},
        {507, "The method could not be performed on the resource because the server is unable to store the representation needed to successfully complete the request."},
        {508, "The server detected an infinite loop while processing the request."},
        {510, "Further extensions to the request are required for the server to fulfill it."},
        {511, "The client needs to authenticate to gain network access."},
    };
    EXPECT_EQ(std::size(known), 40u);
    for (const auto& k : known) {
        SCOPED_TRACE(k.code);
        EXPECT_EQ(HttpStatusBody(QString::number(k.code)), QString::fromLatin1(k.text));
    }
}

TEST(HttpStatusTest, ErrorTextsAreParsedForTheirCode)
{
    const QString notFound = QStringLiteral("The server cannot find the requested resource.  You may be out of date?");
    const struct {
        QString error;
        QString body;
    } cases[] = {
        {QStringLiteral("404\r\nNot Found"), notFound},
        {QStringLiteral(" 404"), notFound},
        {QStringLiteral("\t4 0 4 Not Found"), notFound},
        {QStringLiteral("418"), QStringLiteral("The server refuses the attempt to brew coffee with a teapot!")},
        // Unknown codes and transport sentences are shown as received.
        {QStringLiteral("509 Bandwidth Limit Exceeded"), QStringLiteral("509 Bandwidth Limit Exceeded")},
        {QStringLiteral("200"), QStringLiteral("200")},
        {QStringLiteral("419\r\n"), QStringLiteral("419\r\n")},
        {QStringLiteral("4040"), QStringLiteral("4040")},
        {QStringLiteral("99999999999404"), QStringLiteral("99999999999404")},
        {QStringLiteral("Request failed."), QStringLiteral("Request failed.")},
        {QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error.toStdString());
        EXPECT_EQ(HttpStatusBody(c.error), c.body);
    }
    EXPECT_EQ(HttpStatusCode(QStringLiteral("Request aborted.")), 0);
}

TEST(HttpStatusTest, MessageHasHeadlineAndBody)
{
    EXPECT_EQ(HttpStatusMessage(QStringLiteral("Request aborted.")),
              QStringLiteral("Network system message:\x1bRequest aborted."));
    EXPECT_EQ(HttpStatusMessage(QStringLiteral("402")),
              QStringLiteral("Network system message:\x1bThere is an error due to a payment request."));
}

}  // namespace
}  // namespace qm

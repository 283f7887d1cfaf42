/*
 * Turns the text of a failed request into a warning the user can understand. The leading number is
 * read out of the text and looked up by binary search in a constant table, and the sentence found
 * there replaces the text; a number without a row leaves the text as it came. The functions build
 * on one another, from number to body to message to the warning shown, and the table is the only
 * thing they share, so they keep no state between calls.
 */
#include "core/http_status.h"

#include "core/messages.h"

#include <algorithm>
#include <iterator>

namespace qm {

namespace {

// One row of the table; the text is plain ASCII, as HttpStatusBody decodes it as Latin-1 and would
// garble UTF-8.
struct StatusText {
    int code;
    const char* text;
};

// Sorted by code. These are the program's own texts, wording kept as shipped.
constexpr StatusText kStatusTexts[] = {
    {400, "We cannot or will not process the request due to something that is perceived to be a client error."},
    {401, "You must authenticate yourself to get the requested response. eg: Incorrect password or secret key."},
    {402, "There is an error due to a payment request."},
    {403, "You do not have access rights to the content; that is, it is unauthorized, the server is refusing to give the requested resource."},
    {404, "The server cannot find the requested resource.  You may be out of date?"},
    {405, "The request method is known by the server but is not supported by the target resource."},
    {406, "The content given does not conform to the criteria given by the user agent."},
    {407, "Authentication is needed to be done by a proxy."},
    {408, "Connection took too long, server timed out!"},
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

}  // namespace

// Blanks are skipped wherever they stand, between digits too, and the first other character ends
// the number: " 404 Not Found" and "4 04: gone" both give 404, while "HTTP 404" stops at the H and
// gives 0. An empty text gives 0 as well.
int HttpStatusCode(const QString& errorText)
{
    qint64 code = 0;
    for (const QChar c : errorText) {
        if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            continue;
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
        code = code * 10 + (c.unicode() - '0');
        // Checked after every digit, so a long run of digits cannot overflow: the largest value
        // reached is 9999999, and that returns 0 at once. Leading zeros do not count towards the
        // limit, so "0000404" is still 404.
        if (code > 999999) return 0;  // no status code is that long
    }
    return int(code);
}

QString HttpStatusBody(const QString& errorText)
{
    const int code = HttpStatusCode(errorText);
    const auto* end = std::end(kStatusTexts);
    // Finds the first row whose code is not below the one sought, which works only while the table
    // stays in ascending order; a row added out of place could hide others.
    const auto* it = std::lower_bound(std::begin(kStatusTexts), end, code,
                                      [](const StatusText& s, int c) { return s.code < c; });
    // The search also stops at a near miss, so the code is compared again: 419 lands on the row
    // for 421, 0 on the row for 400, and 999 on the end, which must not be read.
    if (it != end && it->code == code) return QString::fromLatin1(it->text);
    return errorText;
}

QString HttpStatusMessage(const QString& errorText)
{
    return QStringLiteral("Network system message:") + QChar(0x1b) + HttpStatusBody(errorText);
}

int DescribeHttpStatus(const QString& errorText) { return ShowWarningMessage(HttpStatusMessage(errorText)); }

}  // namespace qm

#pragma once

#include <QString>

namespace qm {

// The status code an error text starts with once blanks, TABs and line
// breaks are removed; 0 when it does not start with a digit.
int HttpStatusCode(const QString& errorText);

// The plain-words explanation of a known 4xx/5xx code, or the error text as
// received for any other.
QString HttpStatusBody(const QString& errorText);

// The whole warning text: "Network system message:", ESC, then the body.
QString HttpStatusMessage(const QString& errorText);

// Shows that text as a warning; returns the requester's answer.
int DescribeHttpStatus(const QString& errorText);

}  // namespace qm

#pragma once

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <QByteArray>
#include <QString>

#include "net/digest_constants.h"

namespace qm {

// A key text held as one byte per character, zero-terminated, at most 60
// characters. Only ever in memory, never written to disk.
struct KeyBuffer {
    std::array<unsigned char, 64> bytes{};

    void reset() { bytes.fill(0); }
    // Stores the first 60 bytes of `latin1` followed by a zero byte.
    void store(const QByteArray& latin1) {
        reset();
        const auto n = std::min<qsizetype>(latin1.size(), 60);
        std::memcpy(bytes.data(), latin1.constData(), size_t(n));
    }
    bool empty() const { return bytes[0] == 0; }
};

// The signed-in school's key for "~" server texts.
inline KeyBuffer schoolKeyBuffer;
// The key of the archive being imported, for "~" stored fields.
inline KeyBuffer archiveKeyBuffer;

// Initialisation vector of the "~" cipher; a setting whose default is the
// value the service uses.
struct ServerCipherSettings {
    std::array<unsigned char, 16> iv{};

    ServerCipherSettings() { reset(); }
    void reset() { std::memcpy(iv.data(), wire::kDefaultServerTextIv, iv.size()); }
    // Takes a setting's value of 32 hex digits; anything else leaves the IV as it is.
    bool setHex(const QByteArray& hex) {
        const QByteArray bytes = QByteArray::fromHex(hex);
        if (hex.size() != 32 || bytes.size() != 16 || bytes.toHex() != hex.toLower()) return false;
        std::memcpy(iv.data(), bytes.constData(), iv.size());
        return true;
    }
};
inline ServerCipherSettings serverCipherIv;

// ---- HTTP transport (http_transport.cpp) ----
// The service's host names, in one place: placeholders under example.org,
// replaced by QUILLMARK_HOSTS ("host:port,host:port", both editions) and
// QUILLMARK_AI_HOST.
struct ServerHosts {
    QString mainPrimary;
    QString mainSecondary;
    QString secondPrimary;    // the second edition's own hosts
    QString secondSecondary;
    QString aiHost;           // recognised in a URL by a case-sensitive substring test
    ServerHosts() { reset(); }
    void reset();
};
inline ServerHosts serverHosts;

// One attempt as the transport made it; handed to the observer on the worker.
struct TransportAttempt {
    int attempt = 0;     // from 0
    int index = 0;       // failover index used
    int transport = 0;   // 0 first, 1 second, 2 none
    QString url;
    int pausedMs = 0;    // wait before the attempt
    bool reached = false;  // something reached the server
    QString reply;       // after screening
    QString error;
};

// Waits and the stall poll, settable so that tests stay fast.
struct TransportSettings {
    int pollMs = 100;            // progress poll; a stall is counted in polls
    int retryPauseMs = 500;      // before the fifth and later attempts
    int errorPageWaitMs = 2000;  // after an HTML or application-server page
    int curlStartDelayMs = 20;
    std::function<void(const TransportAttempt&)> attemptObserver;  // tests
    void reset() { *this = TransportSettings(); }
};
inline TransportSettings transportSettings;

// The school's AI key (decoded and trimmed) and organisation (trimmed); set
// with the school details. Secret: never logged.
struct AiServiceAccess {
    QString key;
    QString organisation;
    void reset() { *this = AiServiceAccess(); }
};
inline AiServiceAccess aiServiceAccess;

// Reply buffers of the second transport, one pair per request procedure.
struct TransportBuffers {
    QByteArray requestText;
    QByteArray requestBinary;
    bool requestBinaryLost = false;  // a chunk could not be kept
    QByteArray saveText;
    QByteArray saveBinary;
    bool saveBinaryLost = false;
    void reset() { *this = TransportBuffers(); }
};
inline TransportBuffers transportBuffers;

// ---- generic request sender (server_request.cpp) ----
struct ServerRequestState {
    QString lastRequestError;  // text of the last failed SendServerRequest
    void reset() { *this = ServerRequestState(); }
};
inline ServerRequestState serverRequestState;

}  // namespace qm

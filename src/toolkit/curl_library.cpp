#include "toolkit/curl_library.h"

#include <QtGlobal>

#include <dlfcn.h>

// libcurl needs GnuTLS only for protocols the program never speaks (LDAP,
// RTMP), yet GnuTLS's load-time constructor would set up its whole crypto
// stack and keep it: about 2 MB for the rest of the session. GnuTLS documents
// this function, defined by the program (and exported, see CMakeLists.txt),
// as the way to skip that; its callers still run gnutls_global_init first.
extern "C" __attribute__((visibility("default"))) int _gnutls_global_init_skip() { return 1; }

namespace tk {

namespace {

// The files' names are the ABIs the headers describe: libcurl's has been 4
// since version 7.16, OpenSSL's follows its major version.
static_assert(LIBCURL_VERSION_MAJOR == 7 || LIBCURL_VERSION_MAJOR == 8, "libcurl.so.4 is the ABI of these headers");
static_assert(OPENSSL_VERSION_MAJOR == 3, "libssl.so.3 is the ABI of these headers");
constexpr char kCurlLibrary[] = "libcurl.so.4";
constexpr char kSslLibrary[] = "libssl.so.3";

template <typename Function>
bool FindCurlFunction(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

// Kept open for the rest of the process: their functions stay valid.
void* OpenCurlPart(const char* name) {
    void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) qWarning("Cannot open %s: %s", name, dlerror());
    return handle;
}

bool FillCurl(void* curl, void* ssl, CurlLibrary& c) {
    return FindCurlFunction(curl, "curl_global_init", c.global_init) && FindCurlFunction(curl, "curl_easy_init", c.easy_init) &&
           FindCurlFunction(curl, "curl_easy_setopt", c.easy_setopt) && FindCurlFunction(curl, "curl_easy_perform", c.easy_perform) &&
           FindCurlFunction(curl, "curl_easy_getinfo", c.easy_getinfo) && FindCurlFunction(curl, "curl_easy_cleanup", c.easy_cleanup) &&
           FindCurlFunction(curl, "curl_easy_reset", c.easy_reset) && FindCurlFunction(curl, "curl_multi_setopt", c.multi_setopt) &&
           FindCurlFunction(curl, "curl_share_init", c.share_init) && FindCurlFunction(curl, "curl_share_setopt", c.share_setopt) &&
           FindCurlFunction(curl, "curl_easy_strerror", c.easy_strerror) && FindCurlFunction(curl, "curl_multi_init", c.multi_init) &&
           FindCurlFunction(curl, "curl_multi_add_handle", c.multi_add_handle) &&
           FindCurlFunction(curl, "curl_multi_remove_handle", c.multi_remove_handle) &&
           FindCurlFunction(curl, "curl_multi_cleanup", c.multi_cleanup) && FindCurlFunction(curl, "curl_multi_perform", c.multi_perform) &&
           FindCurlFunction(curl, "curl_multi_poll", c.multi_poll) && FindCurlFunction(curl, "curl_multi_info_read", c.multi_info_read) &&
           FindCurlFunction(curl, "curl_slist_append", c.slist_append) && FindCurlFunction(curl, "curl_slist_free_all", c.slist_free_all) &&
           FindCurlFunction(curl, "curl_multi_wakeup", c.multi_wakeup) && FindCurlFunction(curl, "curl_mime_init", c.mime_init) &&
           FindCurlFunction(curl, "curl_mime_addpart", c.mime_addpart) && FindCurlFunction(curl, "curl_mime_data", c.mime_data) &&
           FindCurlFunction(curl, "curl_mime_type", c.mime_type) && FindCurlFunction(curl, "curl_mime_encoder", c.mime_encoder) &&
           FindCurlFunction(curl, "curl_mime_filename", c.mime_filename) && FindCurlFunction(curl, "curl_mime_free", c.mime_free) &&
           FindCurlFunction(ssl, "SSL_CTX_get_cert_store", c.SSL_CTX_get_cert_store) &&
           FindCurlFunction(ssl, "X509_STORE_load_locations", c.X509_STORE_load_locations);
}

const CurlLibrary* OpenCurlOnce() {
    static CurlLibrary library;
    void* curl = OpenCurlPart(kCurlLibrary);
    void* ssl = curl != nullptr ? OpenCurlPart(kSslLibrary) : nullptr;
    if (ssl == nullptr) return nullptr;
    if (!FillCurl(curl, ssl, library)) {
        qWarning("%s or %s lacks a function the program calls", kCurlLibrary, kSslLibrary);
        return nullptr;
    }
    // Once, before any other call and before any thread uses the library.
    library.global_init(CURL_GLOBAL_DEFAULT);
    return &library;
}

}  // namespace

const CurlLibrary* OpenCurl() {
    static const CurlLibrary* const library = OpenCurlOnce();
    return library;
}

}  // namespace tk

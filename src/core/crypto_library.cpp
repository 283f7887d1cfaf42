/*
 * Opens libcrypto at run time and fills one table of function pointers that the rest of the
 * program calls through. The first call to Crypto() loads the library and resolves the functions
 * by name; later calls return the same stored pointer. The table is handed out complete or not at
 * all, so one null check by a caller covers all its entries.
 */
#include "core/crypto_library.h"

#include <QtGlobal>

#include "core/shared_library.h"

namespace qm {

namespace {

// The library's name is its ABI: version 3 of the headers is libcrypto.so.3.
static_assert(OPENSSL_VERSION_MAJOR == 3, "the library's file name follows the headers' major version");
constexpr char kCryptoLibrary[] = "libcrypto.so.3";

// The && chain stops at the first name that is not found, leaving the later pointers null. A
// function added to CryptoLibrary needs its own lookup here, or it stays null while the table
// still counts as complete.
bool FillCrypto(void* library, CryptoLibrary& c) {
    return FindLibraryFunction(library, "EVP_Digest", c.EVP_Digest) && FindLibraryFunction(library, "EVP_sha1", c.EVP_sha1) &&
           FindLibraryFunction(library, "EVP_sha256", c.EVP_sha256) && FindLibraryFunction(library, "EVP_CIPHER_fetch", c.EVP_CIPHER_fetch) &&
           FindLibraryFunction(library, "EVP_CIPHER_free", c.EVP_CIPHER_free) &&
           FindLibraryFunction(library, "EVP_CIPHER_CTX_new", c.EVP_CIPHER_CTX_new) &&
           FindLibraryFunction(library, "EVP_CIPHER_CTX_free", c.EVP_CIPHER_CTX_free) &&
           FindLibraryFunction(library, "EVP_CIPHER_CTX_set_padding", c.EVP_CIPHER_CTX_set_padding) &&
           FindLibraryFunction(library, "EVP_DecryptInit_ex2", c.EVP_DecryptInit_ex2) &&
           FindLibraryFunction(library, "EVP_DecryptUpdate", c.EVP_DecryptUpdate) &&
           FindLibraryFunction(library, "EVP_DecryptFinal_ex", c.EVP_DecryptFinal_ex) &&
           FindLibraryFunction(library, "OSSL_PARAM_construct_utf8_string", c.OSSL_PARAM_construct_utf8_string) &&
           FindLibraryFunction(library, "OSSL_PARAM_construct_end", c.OSSL_PARAM_construct_end) &&
           FindLibraryFunction(library, "PKCS5_PBKDF2_HMAC", c.PKCS5_PBKDF2_HMAC) &&
           FindLibraryFunction(library, "CRYPTO_memcmp", c.CRYPTO_memcmp) && FindLibraryFunction(library, "RAND_bytes", c.RAND_bytes) &&
           FindLibraryFunction(library, "EVP_PKEY_new_raw_public_key", c.EVP_PKEY_new_raw_public_key) &&
           FindLibraryFunction(library, "EVP_PKEY_free", c.EVP_PKEY_free) &&
           FindLibraryFunction(library, "EVP_MD_CTX_new", c.EVP_MD_CTX_new) &&
           FindLibraryFunction(library, "EVP_MD_CTX_free", c.EVP_MD_CTX_free) &&
           FindLibraryFunction(library, "EVP_DigestVerifyInit", c.EVP_DigestVerifyInit) &&
           FindLibraryFunction(library, "EVP_DigestVerify", c.EVP_DigestVerify);
}

const CryptoLibrary* OpenCryptoOnce() {
    // Static because the returned pointer must stay valid after this function ends.
    static CryptoLibrary library;
    void* handle = OpenSharedLibrary(kCryptoLibrary);
    if (handle == nullptr) return nullptr;
    // A partly filled table is never returned: one missing function counts the same as no library.
    if (!FillCrypto(handle, library)) {
        qWarning("%s lacks a function the program calls", kCryptoLibrary);
        return nullptr;
    }
    return &library;
}

}  // namespace

const CryptoLibrary* Crypto() {
    // Initialising a local static runs once even when several threads arrive together; the others
    // wait for it. A null result is kept too, so a failed opening is not tried again.
    static const CryptoLibrary* const library = OpenCryptoOnce();
    return library;
}

// The result is dropped on purpose: the call matters for filling the static inside Crypto().
void OpenCryptoLibrary() { Crypto(); }

}  // namespace qm

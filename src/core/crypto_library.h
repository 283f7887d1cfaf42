#pragma once

// OpenSSL's libcrypto, opened when first needed rather than at launch: the
// login window does not wait for it and the libraries it brings. Every
// digest, cipher and random draw of the program goes through this table.

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/rand.h>

namespace qm {

struct CryptoLibrary {
    decltype(&::EVP_Digest) EVP_Digest = nullptr;
    decltype(&::EVP_sha1) EVP_sha1 = nullptr;
    decltype(&::EVP_sha256) EVP_sha256 = nullptr;
    decltype(&::EVP_CIPHER_fetch) EVP_CIPHER_fetch = nullptr;
    decltype(&::EVP_CIPHER_free) EVP_CIPHER_free = nullptr;
    decltype(&::EVP_CIPHER_CTX_new) EVP_CIPHER_CTX_new = nullptr;
    decltype(&::EVP_CIPHER_CTX_free) EVP_CIPHER_CTX_free = nullptr;
    decltype(&::EVP_CIPHER_CTX_set_padding) EVP_CIPHER_CTX_set_padding = nullptr;
    decltype(&::EVP_DecryptInit_ex2) EVP_DecryptInit_ex2 = nullptr;
    decltype(&::EVP_DecryptUpdate) EVP_DecryptUpdate = nullptr;
    decltype(&::EVP_DecryptFinal_ex) EVP_DecryptFinal_ex = nullptr;
    decltype(&::OSSL_PARAM_construct_utf8_string) OSSL_PARAM_construct_utf8_string = nullptr;
    decltype(&::OSSL_PARAM_construct_end) OSSL_PARAM_construct_end = nullptr;
    decltype(&::PKCS5_PBKDF2_HMAC) PKCS5_PBKDF2_HMAC = nullptr;
    decltype(&::CRYPTO_memcmp) CRYPTO_memcmp = nullptr;
    decltype(&::RAND_bytes) RAND_bytes = nullptr;
    decltype(&::EVP_PKEY_new_raw_public_key) EVP_PKEY_new_raw_public_key = nullptr;
    decltype(&::EVP_PKEY_free) EVP_PKEY_free = nullptr;
    decltype(&::EVP_MD_CTX_new) EVP_MD_CTX_new = nullptr;
    decltype(&::EVP_MD_CTX_free) EVP_MD_CTX_free = nullptr;
    decltype(&::EVP_DigestVerifyInit) EVP_DigestVerifyInit = nullptr;
    decltype(&::EVP_DigestVerify) EVP_DigestVerify = nullptr;
};

// The library's functions, opened on the first call (from any thread); null
// when it cannot be opened or lacks one of them, which a caller treats as
// the function failing.
const CryptoLibrary* Crypto();

// The library opened at once, as a background warm-up does so that the first
// sign-in does not wait for it. Safe on any thread.
void OpenCryptoLibrary();

}  // namespace qm

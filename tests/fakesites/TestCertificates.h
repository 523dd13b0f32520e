/*
 * Generates two P-256 keys with OpenSSL, makes a self-signed authority certificate and a server
 * certificate that the authority signs, and writes the authority certificate, the server
 * certificate and the server's private key as PEM files. makeCertificate builds each certificate
 * and adds its extensions through addExtension, which resolves them against the signer. writePem
 * saves either a certificate or a key. makeTestCertificates owns every OpenSSL object it creates,
 * frees them on all paths, and reports success only through TestCertificates::made.
 */
#pragma once
// Certificates made at run time for the https fakes: a test authority and a server
// certificate for 127.0.0.1 and localhost signed by it, written as PEM files. The
// program trusts the authority through BRENNIX_CA_FILE.

#include <cstdio>
#include <filesystem>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <string>

namespace brennix::test {

// The three paths are filled in even when generation fails, so made must be checked before the
// files are used.
struct TestCertificates {
    std::string authorityFile;  // the authority's certificate (what a client trusts)
    std::string certificateFile;
    std::string keyFile;
    bool made = false;
};

namespace detail {

// Builds the extension from its text form in a context that names both issuer and subject, so
// values that refer to the issuer can resolve. Returns false when the text is not understood or
// the extension cannot be attached, and frees its own extension in both cases.
inline bool addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension) return false;
    bool added = X509_add_ext(cert, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

// A certificate for `commonName` with `key`, signed by `issuerKey` (itself when the issuer
// is null).
inline X509* makeCertificate(EVP_PKEY* key, const char* commonName, X509* issuer,
                             EVP_PKEY* issuerKey, long serial, bool authority) {
    X509* cert = X509_new();
    // A version field of 2 marks an X.509 v3 certificate, which the extensions added below
    // require.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial);
    // Valid from one hour ago until one day ahead, so small clock differences between the test and
    // the client do not reject it.
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    // With no issuer the certificate is self-signed: the issuer name is its own subject, and below
    // it is signed with its own key.
    X509_set_issuer_name(cert, issuer ? X509_get_subject_name(issuer) : name);
    X509* signer = issuer ? issuer : cert;
    bool ok =
        authority
            ? addExtension(cert, signer, NID_basic_constraints, "critical,CA:TRUE") &&
                  addExtension(cert, signer, NID_key_usage, "critical,keyCertSign,cRLSign")
            : addExtension(cert, signer, NID_basic_constraints, "CA:FALSE") &&
                  addExtension(cert, signer, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost") &&
                  addExtension(cert, signer, NID_ext_key_usage, "serverAuth");
    // On any failure the half-built certificate is freed here, so a caller gets either a signed
    // certificate it must free or nullptr.
    if (!ok || X509_sign(cert, issuer ? issuerKey : key, EVP_sha256()) == 0) {
        X509_free(cert);
        return nullptr;
    }
    return cert;
}

inline bool writePem(const std::string& path, X509* cert, EVP_PKEY* key) {
    FILE* file = std::fopen(path.c_str(), "w");
    if (!file) return false;
    // A non-null cert selects the certificate; otherwise the key is written without encryption.
    bool ok = cert ? PEM_write_X509(file, cert) == 1
                   : PEM_write_PrivateKey(file, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    // The fclose result counts as well, since buffered data can fail to reach the file only at
    // close.
    return std::fclose(file) == 0 && ok;
}

}  // namespace detail

// Writes NAME-ca.pem, NAME-cert.pem and NAME-key.pem into `folder`.
inline TestCertificates makeTestCertificates(const std::filesystem::path& folder,
                                             const std::string& name) {
    TestCertificates files{(folder / (name + "-ca.pem")).string(),
                           (folder / (name + "-cert.pem")).string(),
                           (folder / (name + "-key.pem")).string()};
    // A failed generation leaves a null key; the check below then skips both certificates, and the
    // frees at the end accept nulls.
    EVP_PKEY* authorityKey = EVP_EC_gen("P-256");
    EVP_PKEY* serverKey = EVP_EC_gen("P-256");
    X509* authority = nullptr;
    X509* server = nullptr;
    if (authorityKey && serverKey) {
        authority = detail::makeCertificate(
            authorityKey, ("Brennix test authority " + name).c_str(), nullptr, nullptr, 1, true);
        if (authority)
            server =
                detail::makeCertificate(serverKey, "127.0.0.1", authority, authorityKey, 2, false);
    }
    // Short-circuits: a missing server certificate or a failed write stops any later files from
    // being written and leaves made false.
    files.made = server && detail::writePem(files.authorityFile, authority, nullptr) &&
                 detail::writePem(files.certificateFile, server, nullptr) &&
                 detail::writePem(files.keyFile, nullptr, serverKey);
    X509_free(server);
    X509_free(authority);
    EVP_PKEY_free(serverKey);
    EVP_PKEY_free(authorityKey);
    return files;
}

}  // namespace brennix::test

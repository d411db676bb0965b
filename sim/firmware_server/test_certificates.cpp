/*
 * Builds an in-memory P-256 certificate authority with OpenSSL and issues server certificates
 * signed by it, handing each one out to Qt as PEM-parsed objects. The constructor generates the
 * authority's key and makes a self-signed CA certificate with basic constraints, key usage and a
 * subject key identifier. Each issueServer call makes a fresh key and certificate, names it, lists
 * its alternative names and signs it with the authority's key. Every OpenSSL failure goes through
 * check and becomes a std::runtime_error. The OpenSSL objects stay behind Keys, so the header
 * needs no OpenSSL include.
 */
#include "sim/firmware_server/test_certificates.h"

#include <openssl/bio.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace zelvo::sim {

namespace {

// Valid from an hour ago, so that a clock a little behind still accepts it,
// for a day: a run never outlives it.
constexpr long kValidBeforeNow = 60L * 60;
constexpr long kValidAfterNow = 24L * 60 * 60;
// The serial is 16 random bytes, so 128 bits.
constexpr int kSerialBytes = 16;

// Deleters that let unique_ptr free each OpenSSL object with its own free function.
struct PkeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct X509Free {
    void operator()(X509* certificate) const { X509_free(certificate); }
};
struct BioFree {
    void operator()(BIO* bio) const { BIO_free(bio); }
};
using Pkey = std::unique_ptr<EVP_PKEY, PkeyFree>;
using Certificate = std::unique_ptr<X509, X509Free>;

// Turns an OpenSSL status into an exception whose message names the failed step, prefixed "test
// certificate: ".
void check(bool ok, const char* what) {
    if (!ok)
        throw std::runtime_error(std::string("test certificate: ") + what);
}

Pkey newKey() {
    // Generates an EC key on the P-256 curve; a null result means generation failed.
    Pkey key(EVP_EC_gen("P-256"));
    check(key != nullptr, "key generation");
    return key;
}

void setName(X509_NAME* name, const std::string& commonName) {
    // A length of -1 makes OpenSSL take the string up to its terminator; location -1 appends the
    // entry after any others.
    check(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                                     reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1,
                                     0) == 1,
          "name");
}

// Builds an extension from OpenSSL's text form; the issuer and subject in the context let values
// such as "hash" and "keyid:always" find the keys they refer to. The extension is freed before the
// add result is checked, so it is freed whether or not adding succeeded.
void addExtension(X509* certificate, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    check(extension != nullptr, "extension");
    const int added = X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
    check(added == 1, "extension");
}

// A certificate of `subjectKey` named `commonName`, its serial random and its
// validity around now; not yet signed.
Certificate newCertificate(EVP_PKEY* subjectKey, const std::string& commonName) {
    Certificate certificate(X509_new());
    check(certificate != nullptr, "certificate");
    check(X509_set_version(certificate.get(), X509_VERSION_3) == 1, "version");
    unsigned char serial[kSerialBytes];
    check(RAND_bytes(serial, sizeof serial) == 1, "serial");
    // Clearing the top bit keeps the encoded integer from reading as negative.
    serial[0] &= 0x7F; // a positive number
    // The serial is written into the certificate's own serial field, so the temporary BIGNUM is
    // freed right after.
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    check(number != nullptr &&
              BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate.get())) != nullptr,
          "serial");
    BN_free(number);
    // notBefore is now minus one hour and notAfter is now plus 24 hours, both in UTC.
    check(X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -kValidBeforeNow) != nullptr, "validity");
    check(X509_gmtime_adj(X509_getm_notAfter(certificate.get()), kValidAfterNow) != nullptr, "validity");
    setName(X509_get_subject_name(certificate.get()), commonName);
    check(X509_set_pubkey(certificate.get(), subjectKey) == 1, "public key");
    return certificate;
}

// Copies the memory BIO's contents into a QByteArray; the pointer refers to the BIO's buffer, so
// the copy is needed before the BIO is freed.
QByteArray bioText(BIO* bio) {
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    return QByteArray(data, static_cast<qsizetype>(length));
}

QSslCertificate toQt(X509* certificate) {
    std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    check(bio && PEM_write_bio_X509(bio.get(), certificate) == 1, "certificate text");
    return QSslCertificate(bioText(bio.get()), QSsl::Pem);
}

QSslKey toQt(EVP_PKEY* key) {
    std::unique_ptr<BIO, BioFree> bio(BIO_new(BIO_s_mem()));
    // The key is written as unencrypted PEM: no cipher and no passphrase.
    check(bio && PEM_write_bio_PrivateKey(bio.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1,
          "key text");
    return QSslKey(bioText(bio.get()), QSsl::Ec, QSsl::Pem, QSsl::PrivateKey);
}

} // namespace

// The authority's private key and its certificate as OpenSSL objects; issueServer signs with this
// key.
struct TestCertificateAuthority::Keys {
    Pkey key;
    Certificate certificate;
};

TestCertificateAuthority::TestCertificateAuthority(const std::string& commonName)
    : _keys(std::make_unique<Keys>()) {
    _keys->key = newKey();
    _keys->certificate = newCertificate(_keys->key.get(), commonName);
    X509* ca = _keys->certificate.get();
    // The issuer is the certificate's own subject: the authority is self-signed.
    check(X509_set_issuer_name(ca, X509_get_subject_name(ca)) == 1, "issuer");
    // pathlen:0 lets the authority sign end-entity certificates only, not further authorities.
    addExtension(ca, ca, NID_basic_constraints, "critical,CA:TRUE,pathlen:0");
    addExtension(ca, ca, NID_key_usage, "critical,keyCertSign,cRLSign");
    addExtension(ca, ca, NID_subject_key_identifier, "hash");
    // X509_sign returns the signature's size, so any positive value means success.
    check(X509_sign(ca, _keys->key.get(), EVP_sha256()) > 0, "signature");
    _certificate = toQt(ca);
}

TestCertificateAuthority::~TestCertificateAuthority() = default;

TlsIdentity TestCertificateAuthority::issueServer(const std::vector<std::string>& dnsNames,
                                                  const std::vector<std::string>& ipAddresses) const {
    Pkey key = newKey();
    // The common name is the first DNS name, or the first IP address when no DNS name is given;
    // issueLocalServer yields "localhost".
    const std::string commonName = !dnsNames.empty() ? dnsNames.front() : ipAddresses.front();
    Certificate certificate = newCertificate(key.get(), commonName);
    X509* ca = _keys->certificate.get();
    check(X509_set_issuer_name(certificate.get(), X509_get_subject_name(ca)) == 1, "issuer");
    std::string names;
    for (const std::string& dns : dnsNames)
        names += (names.empty() ? "DNS:" : ",DNS:") + dns;
    for (const std::string& ip : ipAddresses)
        names += (names.empty() ? "IP:" : ",IP:") + ip;
    addExtension(certificate.get(), ca, NID_basic_constraints, "critical,CA:FALSE");
    addExtension(certificate.get(), ca, NID_key_usage, "critical,digitalSignature");
    addExtension(certificate.get(), ca, NID_ext_key_usage, "serverAuth");
    addExtension(certificate.get(), ca, NID_subject_alt_name, names);
    // keyid:always copies the authority's subject key identifier, which the issuer in the context
    // makes available.
    addExtension(certificate.get(), ca, NID_authority_key_identifier, "keyid:always");
    // Signed with the authority's key, not the new server key, so clients that trust the authority
    // accept it.
    check(X509_sign(certificate.get(), _keys->key.get(), EVP_sha256()) > 0, "signature");
    return TlsIdentity{toQt(certificate.get()), toQt(key.get())};
}

} // namespace zelvo::sim

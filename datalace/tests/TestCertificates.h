#pragma once

// A test certificate authority and server certificates made with OpenSSL, written as PEM
// files into a folder: nothing is read from or installed on the system.

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

class TestCertificate
{
public:
    // A self-signed authority.
    static TestCertificate authority(const std::string& commonName)
    {
        TestCertificate ca(commonName);
        ca.addExtension(ca, NID_basic_constraints, "critical,CA:TRUE");
        ca.addExtension(ca, NID_key_usage, "critical,keyCertSign,cRLSign");
        ca.addExtension(ca, NID_subject_key_identifier, "hash");
        ca.sign(ca);
        return ca;
    }

    // A server certificate for `subjectAltName` ("IP:127.0.0.1", "DNS:other.example") signed
    // by `issuer`.
    static TestCertificate server(const TestCertificate& issuer, const std::string& subjectAltName)
    {
        TestCertificate leaf("test server");
        X509_set_issuer_name(leaf.m_cert.get(), X509_get_subject_name(issuer.m_cert.get()));
        leaf.addExtension(issuer, NID_basic_constraints, "critical,CA:FALSE");
        leaf.addExtension(issuer, NID_ext_key_usage, "serverAuth");
        leaf.addExtension(issuer, NID_subject_alt_name, subjectAltName);
        leaf.addExtension(issuer, NID_authority_key_identifier, "keyid:always");
        leaf.sign(issuer);
        return leaf;
    }

    void writeCertificate(const std::string& path) const
    {
        FilePtr file(openFile(path));
        PEM_write_X509(file.get(), m_cert.get());
    }

    void writeKey(const std::string& path) const
    {
        FilePtr file(openFile(path));
        PEM_write_PrivateKey(file.get(), m_key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    }

private:
    struct KeyFree
    {
        void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
    };
    struct CertFree
    {
        void operator()(X509* cert) const { X509_free(cert); }
    };
    struct FileClose
    {
        void operator()(FILE* file) const { std::fclose(file); }
    };
    using FilePtr = std::unique_ptr<FILE, FileClose>;

    static FILE* openFile(const std::string& path)
    {
        FILE* file = std::fopen(path.c_str(), "w");
        if (file == nullptr)
            throw std::runtime_error("cannot write " + path);
        return file;
    }

    explicit TestCertificate(const std::string& commonName)
        : m_key(EVP_EC_gen("P-256"), KeyFree())
        , m_cert(X509_new(), CertFree())
    {
        if (!m_key || !m_cert)
            throw std::runtime_error("OpenSSL cannot make a key or certificate");
        static long serial = 1;
        X509* cert = m_cert.get();
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), serial++);
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 24 * 3600);
        X509_set_pubkey(cert, m_key.get());
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0);
        X509_set_issuer_name(cert, name);
    }

    void addExtension(const TestCertificate& issuer, int nid, const std::string& value)
    {
        X509V3_CTX context;
        X509V3_set_ctx(&context, issuer.m_cert.get(), m_cert.get(), nullptr, nullptr, 0);
        X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
        if (extension == nullptr)
            throw std::runtime_error("bad certificate extension " + value);
        X509_add_ext(m_cert.get(), extension, -1);
        X509_EXTENSION_free(extension);
    }

    void sign(const TestCertificate& issuer)
    {
        if (X509_sign(m_cert.get(), issuer.m_key.get(), EVP_sha256()) == 0)
            throw std::runtime_error("OpenSSL cannot sign the certificate");
    }

    std::shared_ptr<EVP_PKEY> m_key;
    std::shared_ptr<X509> m_cert;
};

#include "program_signature.h"

#include "text.h"

namespace {

// WinVerifyTrust's answers, as winerror.h names them; here so that their
// meaning is tested on every system.
enum : std::uint32_t {
    TrustSubjectFormUnknown = 0x800B0003, // TRUST_E_SUBJECT_FORM_UNKNOWN: no format that can carry one
    TrustProviderUnknown = 0x800B0001,    // TRUST_E_PROVIDER_UNKNOWN
    TrustNoSignature = 0x800B0100,        // TRUST_E_NOSIGNATURE
    TrustBadDigest = 0x80096010,          // TRUST_E_BAD_DIGEST: changed after it was signed
    CryptHashValue = 0x80091007,          // CRYPT_E_HASH_VALUE
    NteBadSignature = 0x80090006,         // NTE_BAD_SIGNATURE
    TrustCertSignature = 0x80096004,      // TRUST_E_CERT_SIGNATURE
    CertRevoked = 0x800B010C,             // CERT_E_REVOKED
    TrustExplicitDistrust = 0x800B0111,   // TRUST_E_EXPLICIT_DISTRUST: refused on this computer
    CertExpired = 0x800B0101,             // CERT_E_EXPIRED, and no time stamp to vouch for it
    CertUntrustedRoot = 0x800B0109,       // CERT_E_UNTRUSTEDROOT
    CertChaining = 0x800B010A,            // CERT_E_CHAINING
    CertUntrustedTestRoot = 0x800B010D,   // CERT_E_UNTRUSTEDTESTROOT
    CertPurpose = 0x800B0106,             // CERT_E_PURPOSE
    CertWrongUsage = 0x800B0110,          // CERT_E_WRONG_USAGE
};

} // namespace

bool IsProgramName(std::string_view path)
{
    const std::u16string name = FromUtf8(path);
    for (std::u16string_view ending : {u".exe", u".msi", u".dll"}) {
        if (name.size() > ending.size() && SameIgnoringCase(name.substr(name.size() - ending.size()), ending))
            return true;
    }
    return false;
}

TSignature ProgramSignatureOf(std::uint32_t status, std::u16string signer)
{
    TSignature signature;
    signature.Program = true;
    signature.Signer = std::move(signer);
    switch (status) {
    case 0:
        signature.State = TSignatureState::Good;
        break;
    case TrustNoSignature:
    case TrustSubjectFormUnknown:
    case TrustProviderUnknown:
        signature.State = TSignatureState::None;
        signature.Signer.clear();
        break;
    case TrustBadDigest:
    case CryptHashValue:
    case NteBadSignature:
    case TrustCertSignature:
        signature.State = TSignatureState::Bad;
        break;
    case CertRevoked:
    case TrustExplicitDistrust:
        signature.State = TSignatureState::Revoked;
        break;
    case CertExpired:
        signature.State = TSignatureState::ExpiredKey;
        break;
    case CertUntrustedRoot:
    case CertChaining:
    case CertUntrustedTestRoot:
    case CertPurpose:
    case CertWrongUsage:
        signature.State = TSignatureState::UnknownKey;
        break;
    default:
        signature.State = TSignatureState::Unusable;
        break;
    }
    return signature;
}

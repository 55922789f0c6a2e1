// Whether a list of fingerprints carries its author's signature. GnuPG's
// own gpgv checks it; Orvenne decides on the status lines gpgv writes,
// never on its exit status alone (gpgv exits 0 for a revoked key, an
// expired one, and a clear-signed text with lines added around it).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class TSignatureState {
    None,        // no signature found
    Unchecked,   // a signature is there, but no gpgv to check it
    Good,        // made by a key the person has reason to trust
    ExpiredKey,  // good, by a key that has expired since
    Bad,         // the signed text was changed after it was signed
    Revoked,     // good, by a key its owner revoked
    UnknownKey,  // by a key neither shipped nor among the person's
    Unusable,    // gpgv could not make sense of it
};

struct TSignature {
    TSignatureState State = TSignatureState::None;
    std::u16string File;      // the signature's file name, the list's own when clear-signed
    std::string Fingerprint;  // the primary key's fingerprint, or the key id gpgv named
    std::u16string Signer;    // the publisher a shipped key is named after, else the key's user id
    std::int64_t Created = 0; // when it was made, in seconds since 1970
    bool Program = false;     // a Windows program's own (Authenticode), checked by Windows
};

// What gpgv's status lines say. Every signature counts: one bad or
// revoked makes the whole bad.
TSignature ReadGpgvStatus(std::string_view status);

// The keys whose signatures count, and the gpgv that checks them.
struct TSignatureKeys {
    std::string Gpgv;                  // empty: none here
    std::vector<std::string> Keyrings; // Orvenne's own, then the person's
};

// Where they are for the program in `programFolder`: gpgv on the PATH; the
// shipped keyring installed beside the program (share/orvenne), else the
// one `builtKeyring` names; the person's own GnuPG keyrings ($GNUPGHOME or
// ~/.gnupg), those that exist. Nothing is created.
TSignatureKeys FindSignatureKeys(const std::string& programFolder, const std::string& builtKeyring);

// Set once at start by the main block; until then nothing is checked.
void SetSignatureKeys(TSignatureKeys keys);
const TSignatureKeys& SignatureKeys();

// The keys Orvenne ships, each named after its publisher.
struct TPublisherKey {
    std::string_view Fingerprint;
    std::u16string_view Publisher;
};
const std::vector<TPublisherKey>& PublisherKeys();

// Checks a detached signature (the file at `signaturePath`) over `data`,
// the bytes Orvenne read and will use; with no `signaturePath`, `data` is
// a clear-signed text, and `signedText` receives what gpgv says was signed:
// the only lines that may then count. Runs gpgv: never on the window's
// thread.
TSignature CheckSignature(std::string_view data, const std::string& signaturePath, std::string* signedText);

// Checks the detached signature at `signaturePath` over the file at
// `path`, which gpgv reads itself.
TSignature CheckFileSignature(const std::string& signaturePath, const std::string& path);

// The detached signatures people publish beside `file`: its name with
// ".sign", ".gpg", ".asc" or ".sig". Small regular files only, links not
// followed.
std::optional<std::string> SignatureBeside(const std::string& file);

// A text holds a clear-signed message.
bool ClearSigned(std::string_view text);

// For people: "DF9B 9C49 EAA9 ... BE9B" in groups of four.
std::u16string GroupedFingerprint(std::string_view fingerprint);
// "le 12 mars 2024".
std::u16string FrenchDate(std::int64_t seconds);

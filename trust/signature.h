// Whether a list of fingerprints carries its author's signature. GnuPG's
// own gpgv checks it; Orvenne decides on the status lines gpgv writes,
// never on its exit status alone (gpgv exits 0 for a revoked key, an
// expired one, and a clear-signed text with lines added around it).
#pragma once

#include "run_process.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum class TSignatureState {
    None,             // no signature found
    Unchecked,        // a signature is there, but no gpgv to check it
    Good,             // made by a key the person has reason to trust
    ExpiredKey,       // good, made while its key was valid, by a key that has expired since
    ExpiredSignature, // its author limited its life, and that life is over: worth no more than none
    WeakDigest,       // made over SHA-1 or MD5, which a forger can match: worth no more than none
    // Over a download: made in text mode (gpg --textmode), which holds for
    // the file whatever its line ends or the blanks that end its lines;
    // worth no more than none.
    TextMode,
    Future,           // dated after now (a clock set ahead, a forged date): worth no more than none
    Bad,              // the signed text was changed after it was signed
    Revoked,          // good, by a key its owner revoked
    UnknownKey,       // by a key neither shipped nor among the person's
    Unusable,         // gpgv could not make sense of it
    // Beside a browser's second copy ("x (1).iso"), the signature named
    // after the download's name on its server ("x.iso.sig"), which these
    // bytes do not match: that other download's, most likely (the server's
    // file changed between the two downloads); worth no more than none.
    OtherDownload,
    OtherSystem,      // not OpenPGP (minisign, signify): Orvenne does not check those yet
};

// Unusable: what did not answer in time, where that is why.
enum class TNoAnswer {
    None,
    File, // the signature's file: its folder does not answer
    Gpgv, // gpgv, past its time limit
};

// Unusable: a signature's file that lies there but was not read, and why.
enum class TUnread {
    None,
    TooLarge,   // far larger than any signature
    NotAFile,   // a FIFO, a device, a folder, or a link, which is not followed
    Unreadable, // the system refused to read it
};

struct TSignature {
    TSignatureState State = TSignatureState::None;
    TNoAnswer NoAnswer = TNoAnswer::None;
    TUnread Unread = TUnread::None;
    std::u16string File;      // the signature's file name, the list's own when clear-signed
    // The primary key's fingerprint; for an unknown key, what gpgv named:
    // the fingerprint of the key that signed (a signing subkey, perhaps),
    // or only its 64-bit key id.
    std::string Fingerprint;
    bool KeyIdOnly = false;   // Fingerprint is a 64-bit key id, not a whole fingerprint
    // The publisher a shipped key is named after; else « la clé de votre
    // trousseau « <user id> » »: the person's own.
    std::u16string Signer;
    std::int64_t Created = 0; // when it was made, in seconds since 1970
    // ExpiredSignature: when the signature expired; ExpiredKey: when the
    // key did, where gpgv said (0 otherwise).
    std::int64_t Expired = 0;
    // Good: every signer by a key that counts, Signer first, each with its
    // key's fingerprint.
    std::vector<std::pair<std::u16string, std::string>> Signers;
    std::size_t Others = 0;   // the signatures it carries besides those it is named after
    std::u16string System;    // OtherSystem: "minisign", "signify"
    bool Program = false;     // a Windows program's own (Authenticode), checked by Windows
};

// A good signature by a key that counts: the only kind that proves who
// published what it signs.
inline bool ProvesAuthor(const TSignature& signature)
{
    return signature.State == TSignatureState::Good;
}

// Of several signatures over the same bytes, which speaks for them all:
// one that says they were changed since, or that its key was revoked, is
// never hidden; else a good one; else the one that says most of who
// signed. The higher the weight, the more it says.
int Weight(TSignatureState state);
// `one` speaks over `than`: it weighs more, and `than` is not already a
// good one (the first good signature found stands).
inline bool SpeaksOver(const TSignature& one, const TSignature& than)
{
    return Weight(one.State) > Weight(than.State) &&
           !(than.State == TSignatureState::Good && one.State == TSignatureState::Good);
}

// What gpgv's status lines say, read as apt reads them: a good signature
// is GOODSIG with its VALIDSIG, over a digest that cannot be forged.
// Every signature counts: one bad or revoked makes the whole bad; else
// the good ones name it, and the others are counted.
// What is signed: a text (a list, a text pasted), whose line ends may
// change on the way; or a download's bytes, every one of them, which only
// a binary signature covers.
enum class TSignedBytes { Text, Binary };
TSignature ReadGpgvStatus(std::string_view status, TSignedBytes what = TSignedBytes::Text);
// The same, judged at `now` (seconds since 1970): a signature dated more
// than a day after it is said to be from the future.
TSignature ReadGpgvStatus(std::string_view status, std::int64_t now, TSignedBytes what = TSignedBytes::Text);

// The keys whose signatures count, and the gpgv that checks them.
struct TSignatureKeys {
    std::string Gpgv;                  // empty: none here
    std::vector<std::string> Keyrings; // Orvenne's own, then the person's
};

// Where they are for the program in `programFolder`: gpgv where the
// system's package puts it (beside the program on Windows); the shipped
// keyring installed beside the program (share/orvenne), else the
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

// Checks a detached signature (its bytes, as Orvenne read them) over
// `data`, the bytes Orvenne read and will use. Runs gpgv: never on the
// window's thread.
TSignature CheckDetached(std::string_view data, std::string_view signatureBytes);
// Checks a clear-signed text; `signedText` receives what gpgv says was
// signed: the only lines that may then count.
TSignature CheckClearSigned(std::string_view text, std::string* signedText);

// How long gpgv may take: thirty seconds, after which it is killed and the
// signature said to be unchecked. Tests shorten it.
void SetGpgvLimit(std::chrono::milliseconds limit);

// What a signature file holds, told by its bytes (and, between minisign
// and signify, which write alike, its name).
enum class TSignatureForm {
    Detached,    // an OpenPGP signature of another file, armoured or not
    ClearSigned, // an OpenPGP text that holds what it signs
    Minisign,
    Signify,     // OpenBSD's signify, OpenWrt's usign
    Unknown,
};
TSignatureForm SignatureFormOf(std::string_view bytes, std::string_view name);
// What a signature says until gpgv has checked it, or where gpgv does not
// check it: one of another system, named; anything else, that it could
// not be checked.
TSignature UncheckedSignature(TSignatureForm form);

// What a signature's file adds to the name of what it signs, as publishers
// name them: Debian's ".sign", Ubuntu's and Mint's ".gpg", ".asc", ".sig",
// minisign's ".minisig". Every one is looked for, in this order.
inline constexpr std::string_view SignatureEndings[] = {".sign", ".gpg", ".asc", ".sig", ".minisig"};

// Larger than any signature people publish.
inline constexpr std::uintmax_t LargestSignature = 64 << 10;

class TPrivateCopy;

// The signatures a download carries beside it, as people publish them:
// its name with one of SignatureEndings. gpgv checks
// each over the very bytes the read hands over, as it reads them: started
// before the read, it takes each block as the digests do, so that the file
// is read once; a signature of another system is said to be one,
// unchecked. Every one is heard: a bad one, or one by a revoked key, is
// said whatever else lies beside it; else a good one decides. Dropped
// before Close, it ends every gpgv at once.
class TDownloadSignature {
public:
    // Looks beside `path`; where no signature is named after it, beside it
    // under `named` too: the name it had on its server, before a browser
    // numbered a second copy ("x.iso" for "x (1).iso"). A signature under
    // that name that the bytes do not match is that other download's, no
    // evidence that this one was changed. gpgv starts for each OpenPGP
    // signature.
    explicit TDownloadSignature(const std::string& path, const std::string& named = {});
    ~TDownloadSignature();
    TDownloadSignature(const TDownloadSignature&) = delete;
    TDownloadSignature& operator=(const TDownloadSignature&) = delete;

    // The read's next block, for gpgv; `stop` ends a wait on it.
    void Feed(const std::uint8_t* bytes, std::uint32_t length, const TStopAsked& stop);
    // Once every block is fed: what the signature says; none when none
    // lies beside the download.
    std::optional<TSignature> Close(const TStopAsked& stop);

private:
    // One gpgv with every keyring; or, where the signing key lies in more
    // than one, one for each of those, so that a revocation in any counts.
    struct TChecker {
        std::unique_ptr<TProcess> Gpgv;
        bool Taking = false; // still takes what it is fed
    };
    // One signature file beside the download.
    struct TBeside {
        TSignature Said;                     // what it is, or what it says without gpgv
        bool Renamed = false;                // named after the name the download had on its server
        std::unique_ptr<TPrivateCopy> Copy;  // the signature, as gpgv reads it
        bool Late = false;                   // a gpgv did not answer in time
        std::vector<TChecker> Checkers;
    };
    // Those named after `path`, its endings' order; where none is, those
    // named after `named`.
    std::vector<TBeside> Signatures;
    void Look(const std::string& path, bool renamed);
    static std::optional<TSignature> CloseOne(TBeside& beside, const TStopAsked& stop);
};

// A text holds a clear-signed message.
bool ClearSigned(std::string_view text);

// For people: "DF9B 9C49 EAA9 ... BE9B" in groups of four.
std::u16string GroupedFingerprint(std::string_view fingerprint);
// "le 12 mars 2024".
std::u16string FrenchDate(std::int64_t seconds);
// "12 mars 2024".
std::u16string FrenchDay(std::int64_t seconds);

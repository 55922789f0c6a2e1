#include "signature.h"

#include "run_process.h"
#include "side_file.h"
#include "text.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <random>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#endif
#include <sstream>

namespace {

TSignatureKeys Keys;

// gpgv has a signature to look at, a keyring and a list: seconds at most,
// unless a keyring lies on a share that stopped answering.
std::atomic<long long> GpgvLimitMilliseconds{30000};

std::chrono::milliseconds GpgvLimit()
{
    return std::chrono::milliseconds(GpgvLimitMilliseconds.load());
}

std::vector<std::string> Fields(std::string_view line)
{
    std::vector<std::string> fields;
    std::istringstream words{std::string(line)};
    for (std::string word; words >> word;)
        fields.push_back(word);
    return fields;
}

// A run of groups of four hexadecimal digits, as Orvenne shows a key's
// fingerprint, at `at`: its length, 0 where there are fewer than two
// groups.
std::size_t FingerprintGroups(std::u16string_view text, std::size_t at)
{
    const auto hex = [&](std::size_t i) {
        const char16_t c = text[i];
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    };
    const auto group = [&](std::size_t i) {
        return i + 4 <= text.size() && hex(i) && hex(i + 1) && hex(i + 2) && hex(i + 3) &&
               (i + 4 == text.size() || !hex(i + 4));
    };
    if ((at > 0 && hex(at - 1)) || !group(at))
        return 0;
    std::size_t end = at + 4, groups = 1;
    while (end + 5 <= text.size() && text[end] == u' ' && group(end + 1)) {
        end += 5;
        ++groups;
    }
    return groups >= 2 ? end - at : 0;
}

// The user id after "<KEYWORD> <keyid> ", fit to be shown: gpgv's %XX
// escapes undone where they stand for a printable byte (a line break stays
// "%0A"), no character that moves or hides text (controls, direction
// marks, zero-width spaces), and no longer than a name people read: anyone
// may write anything in a key's user id. Nor can it write what Orvenne
// writes around it: its guillemets, which would close the quote it stands
// in, become plain quotes; its parentheses, brackets (Orvenne writes
// "(clé …)" after it); an ellipsis, three dots; a fingerprint in groups of
// four, one run of digits.
std::u16string UserId(std::string_view line)
{
    std::size_t at = line.find(' ');
    at = at == std::string_view::npos ? line.size() : line.find(' ', at + 1);
    if (at == std::string_view::npos)
        return {};
    std::string id;
    for (std::size_t i = at + 1; i < line.size(); ++i) {
        if (line[i] == '%' && i + 2 < line.size() && std::isxdigit((unsigned char)line[i + 1]) &&
            std::isxdigit((unsigned char)line[i + 2])) {
            const int byte = std::stoi(std::string(line.substr(i + 1, 2)), nullptr, 16);
            if (byte >= 0x20 && byte != 0x7f) {
                id += char(byte);
                i += 2;
                continue;
            }
        }
        id += line[i];
    }
    std::u16string shown;
    for (char16_t c : FromUtf8(id)) {
        const bool control = c < 0x20 || (c >= 0x7f && c < 0xa0);
        const bool direction = c == 0x061c || c == 0x200e || c == 0x200f || (c >= 0x202a && c <= 0x202e) ||
                               (c >= 0x2066 && c <= 0x2069);
        const bool hidden = (c >= 0x200b && c <= 0x200d) || c == 0x2060 || c == 0xfeff;
        if (control || direction || hidden)
            continue;
        if (c == u'«' || c == u'»' || c == u'‹' || c == u'›' || c == u'“' || c == u'”' || c == u'„')
            shown += u'"';
        else if (c == u'(' || c == u')')
            shown += c == u'(' ? u'[' : u']';
        else if (c == u'…')
            shown += u"...";
        else
            shown += c;
    }
    for (std::size_t i = 0; i < shown.size(); ++i)
        if (const std::size_t run = FingerprintGroups(shown, i)) {
            const auto from = shown.begin() + std::ptrdiff_t(i), to = from + std::ptrdiff_t(run);
            shown.erase(std::remove(from, to, u' '), to);
        }
    constexpr std::size_t Longest = 80;
    if (shown.size() > Longest) {
        std::size_t cut = Longest;
        // Never half of a character written as two UTF-16 units.
        if (shown[cut - 1] >= 0xd800 && shown[cut - 1] < 0xdc00)
            --cut;
        shown.resize(cut);
        shown += u"…";
    }
    return shown;
}

std::u16string PublisherOf(std::string_view fingerprint)
{
    for (const TPublisherKey& key : PublisherKeys())
        if (key.Fingerprint == fingerprint)
            return std::u16string(key.Publisher);
    return {};
}

// Digests a signature may not be made over: a forger can match them
// (OpenPGP's numbers for MD5, SHA-1 and RIPEMD-160).
bool WeakDigest(std::string_view algorithm)
{
    return algorithm == "1" || algorithm == "2" || algorithm == "3";
}

// One signature, as the lines from its NEWSIG say.
struct TOneSignature {
    TSignature Signature;
    bool Valid = false;       // VALIDSIG came
    std::string Digest;       // the digest algorithm VALIDSIG names
    std::string Class;        // the signature's class VALIDSIG names: "00" binary, "01" text
    std::int64_t KeyExpired = 0;

    // What it comes to: a good signature needs its VALIDSIG, and a digest
    // no forger can match; over a download, a binary one.
    TSignature Closed(std::int64_t now, TSignedBytes what) const
    {
        // A clock a little ahead of this one's is no forgery.
        constexpr std::int64_t Slack = 24 * 60 * 60;
        TSignature closed = Signature;
        const bool good = closed.State == TSignatureState::Good || closed.State == TSignatureState::ExpiredKey ||
                          closed.State == TSignatureState::ExpiredSignature;
        if (good && !Valid)
            closed.State = TSignatureState::Unusable;
        else if (good && WeakDigest(Digest))
            closed.State = TSignatureState::WeakDigest;
        else if (good && what == TSignedBytes::Binary && Class != "00")
            closed.State = TSignatureState::TextMode;
        else if (good && closed.Created > now + Slack)
            closed.State = TSignatureState::Future;
        if (closed.State == TSignatureState::ExpiredKey)
            closed.Expired = KeyExpired;
        // Only a key Orvenne ships is named as its publisher; any other
        // comes from the person's keyring, and is said to, so that no user
        // id (« Debian ») can read like a publisher.
        if (const std::u16string publisher = PublisherOf(closed.Fingerprint); !publisher.empty())
            closed.Signer = publisher;
        else if (!closed.Signer.empty())
            closed.Signer = Filled(u"la clé de votre trousseau {id}", {{u"id", Quoted(closed.Signer)}});
        return closed;
    }
};

} // namespace

int Weight(TSignatureState state)
{
    // From what says least to what says most.
    constexpr TSignatureState Order[] = {
        TSignatureState::Unchecked,  TSignatureState::Unusable,   TSignatureState::OtherDownload,
        TSignatureState::OtherSystem, TSignatureState::UnknownKey, TSignatureState::WeakDigest,
        TSignatureState::TextMode,   TSignatureState::Future,     TSignatureState::ExpiredSignature,
        TSignatureState::ExpiredKey, TSignatureState::Good,       TSignatureState::Revoked,
        TSignatureState::Bad,
    };
    const auto at = std::find(std::begin(Order), std::end(Order), state);
    return at == std::end(Order) ? -1 : int(at - std::begin(Order));
}

TSignature ReadGpgvStatus(std::string_view status, TSignedBytes what)
{
    return ReadGpgvStatus(status, std::int64_t(std::time(nullptr)), what);
}

TSignature ReadGpgvStatus(std::string_view status, std::int64_t now, TSignedBytes what)
{
    std::vector<TSignature> signatures;
    std::optional<TOneSignature> current;
    std::istringstream lines{std::string(status)};
    for (std::string line; std::getline(lines, line);) {
        // gpgv.exe ends its lines as Windows does.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        constexpr std::string_view Prefix = "[GNUPG:] ";
        if (line.rfind(Prefix, 0) != 0)
            continue;
        const std::string_view entry = std::string_view(line).substr(Prefix.size());
        const std::vector<std::string> fields = Fields(entry);
        if (fields.empty())
            continue;
        const std::string& keyword = fields[0];
        if (keyword == "NEWSIG") {
            if (current)
                signatures.push_back(current->Closed(now, what));
            current.emplace();
            continue;
        }
        if (!current)
            continue;
        TSignature& signature = current->Signature;
        const auto state = [&](TSignatureState said) {
            // Whatever else a signature's lines say, BADSIG stands.
            if (signature.State != TSignatureState::Bad)
                signature.State = said;
            signature.Signer = UserId(entry);
            if (signature.Fingerprint.empty() && fields.size() > 1) {
                signature.Fingerprint = fields[1];
                signature.KeyIdOnly = fields[1].size() == 16;
            }
        };
        if (keyword == "GOODSIG") {
            state(TSignatureState::Good);
        } else if (keyword == "EXPSIG") {
            state(TSignatureState::ExpiredSignature);
        } else if (keyword == "EXPKEYSIG") {
            state(TSignatureState::ExpiredKey);
        } else if (keyword == "REVKEYSIG") {
            state(TSignatureState::Revoked);
        } else if (keyword == "BADSIG") {
            state(TSignatureState::Bad);
        } else if (keyword == "KEYEXPIRED" && fields.size() > 1) {
            current->KeyExpired = std::atoll(fields[1].c_str());
        } else if (keyword == "ERRSIG") {
            // Code 9: no public key; anything else, a signature gpgv cannot use.
            signature.State = fields.size() > 6 && fields[6] == "9" ? TSignatureState::UnknownKey
                                                                    : TSignatureState::Unusable;
            // The fingerprint of the key that signed, where the signature
            // names it (GnuPG 2.2 and later); else only its key id.
            const bool whole = fields.size() > 7 && fields[7] != "-" && fields[7].size() >= 32;
            signature.Fingerprint = whole ? fields[7] : fields.size() > 1 ? fields[1] : "";
            signature.KeyIdOnly = !whole;
            if (fields.size() > 5)
                signature.Created = std::atoll(fields[5].c_str());
            if (signature.State == TSignatureState::Unusable && fields.size() > 3 && WeakDigest(fields[3]))
                signature.State = TSignatureState::WeakDigest;
        } else if (keyword == "VALIDSIG" && fields.size() > 9) {
            current->Valid = true;
            current->Digest = fields[8];
            current->Class = fields[9];
            signature.Fingerprint = fields.size() > 10 ? fields[10] : fields[1];
            signature.KeyIdOnly = false;
            signature.Created = std::atoll(fields[3].c_str());
            if (signature.State == TSignatureState::ExpiredSignature || signature.State == TSignatureState::Good)
                signature.Expired = std::atoll(fields[4].c_str());
        }
    }
    if (current)
        signatures.push_back(current->Closed(now, what));

    TSignature overall;
    if (signatures.empty()) {
        overall.State = TSignatureState::Unusable;
        return overall;
    }
    // One bad signature makes the text bad, whatever else signed it; one
    // by a revoked key makes it suspect.
    for (TSignatureState worst : {TSignatureState::Bad, TSignatureState::Revoked})
        for (const TSignature& signature : signatures)
            if (signature.State == worst) {
                overall = signature;
                overall.Others = signatures.size() - 1;
                return overall;
            }
    // The good ones, each by a key that counts, name it; an unknown key
    // beside them hides none.
    for (const TSignature& signature : signatures)
        if (signature.State == TSignatureState::Good) {
            if (overall.State != TSignatureState::Good)
                overall = signature;
            overall.Signers.emplace_back(signature.Signer, signature.Fingerprint);
        }
    if (overall.State == TSignatureState::Good) {
        overall.Others = signatures.size() - overall.Signers.size();
        return overall;
    }
    overall = signatures.front();
    for (const TSignature& signature : signatures)
        if (Weight(signature.State) > Weight(overall.State))
            overall = signature;
    overall.Others = signatures.size() - 1;
    return overall;
}

TSignatureKeys FindSignatureKeys(const std::string& programFolder, const std::string& builtKeyring)
{
    TSignatureKeys keys;
    std::error_code error;
    const auto exists = [&](const std::filesystem::path& path) {
        return std::filesystem::is_regular_file(path, error);
    };
#ifndef _WIN32
    // Where the package puts it, never what PATH finds first.
    if (exists(ORVENNE_GPGV))
        keys.Gpgv = ORVENNE_GPGV;
    const std::filesystem::path installed =
        std::filesystem::path(programFolder) / ".." / "share" / "orvenne" / "orvenne-keys.gpg";
    if (exists(installed))
        keys.Keyrings.push_back(installed.lexically_normal().string());
    else if (!builtKeyring.empty() && exists(builtKeyring))
        keys.Keyrings.push_back(builtKeyring);
    const char* home = std::getenv("GNUPGHOME");
    const char* user = std::getenv("HOME");
    const std::filesystem::path gnupg =
        home && *home ? std::filesystem::path(home) : std::filesystem::path(user ? user : "") / ".gnupg";
    for (const char* name : {"pubring.kbx", "pubring.gpg", "trustedkeys.kbx", "trustedkeys.gpg"})
        if (exists(gnupg / name))
            keys.Keyrings.push_back((gnupg / name).string());
#else
    // Beside Orvenne.exe, as the installer puts them; a bare Orvenne.exe
    // copied alone has no gpgv, and says so.
    const std::filesystem::path folder = NativePath(programFolder);
    if (exists(folder / "gpgv.exe"))
        keys.Gpgv = BytesOf(folder / "gpgv.exe");
    if (exists(folder / "orvenne-keys.gpg"))
        keys.Keyrings.push_back(BytesOf(folder / "orvenne-keys.gpg"));
    else if (!builtKeyring.empty() && exists(NativePath(builtKeyring)))
        keys.Keyrings.push_back(builtKeyring);
    const wchar_t* home = _wgetenv(L"GNUPGHOME");
    const wchar_t* appData = _wgetenv(L"APPDATA");
    const std::filesystem::path gnupg = home && *home ? std::filesystem::path(home)
                                        : appData    ? std::filesystem::path(appData) / "gnupg"
                                                     : std::filesystem::path();
    for (const char* name : {"pubring.kbx", "pubring.gpg", "trustedkeys.kbx", "trustedkeys.gpg"})
        if (!gnupg.empty() && exists(gnupg / name))
            keys.Keyrings.push_back(BytesOf(gnupg / name));
#endif
    return keys;
}

void SetSignatureKeys(TSignatureKeys keys)
{
    Keys = std::move(keys);
}

const TSignatureKeys& SignatureKeys()
{
    return Keys;
}

namespace {

// gpgv with the keys, then `last`: as apt runs it, a home of none, so
// that gpgv reads only the keyrings named and writes nothing, and its
// status on a channel of its own, apart from what it says to people.
std::vector<std::string> GpgvArguments(const std::vector<std::string>& last,
                                       const std::vector<std::string>& keyrings = Keys.Keyrings)
{
    std::vector<std::string> arguments = {Keys.Gpgv, "--homedir", "/nonexistent/orvenne", "--status-fd",
                                          std::string(StatusChannel)};
    for (const std::string& keyring : keyrings)
        arguments.insert(arguments.end(), {"--keyring", keyring});
    arguments.insert(arguments.end(), last.begin(), last.end());
    return arguments;
}

// None of Orvenne's environment, the language above all, which would
// change what gpgv writes.
const std::vector<std::string> GpgvEnvironment = {"LC_ALL=C"};

TSignature RunGpgvWith(const std::vector<std::string>& keyrings, const std::vector<std::string>& last,
                       std::string_view data, std::string* signedText, std::chrono::milliseconds limit)
{
    TSignature signature;
    const TProcessResult run = RunProcess(GpgvArguments(last, keyrings), GpgvEnvironment, data, limit);
    if (!run.Ran) {
        signature.State = TSignatureState::Unusable;
        signature.NoAnswer = run.Late ? TNoAnswer::Gpgv : TNoAnswer::None;
        return signature;
    }
    signature = ReadGpgvStatus(run.StatusLines);
    if (signedText)
        *signedText = signature.State == TSignatureState::Unusable ? std::string() : run.Out;
    return signature;
}

// A key revoked in one keyring is revoked: gpgv takes a key from the
// first keyring that holds it, and a copy from before the revocation in
// another would hide it. Where a key lies in more than one keyring, what
// each of them says of it is heard, a revocation over all.
bool Revokes(const TSignature& alone, const TSignature& together)
{
    return alone.State == TSignatureState::Revoked && together.State != TSignatureState::Revoked &&
           together.State != TSignatureState::Bad;
}

// gpgv with the keys, then `last`; `data` on its standard input.
TSignature RunGpgv(const std::vector<std::string>& last, std::string_view data, std::string* signedText,
                   std::chrono::milliseconds limit)
{
    if (Keys.Gpgv.empty()) {
        TSignature signature;
        signature.State = TSignatureState::Unchecked;
        return signature;
    }
    TSignature signature = RunGpgvWith(Keys.Keyrings, last, data, signedText, limit);
    // Only a signature whose key was found, and that says nothing worse
    // already, may be hiding a revocation.
    const bool mayHide = signature.State != TSignatureState::UnknownKey &&
                         signature.State != TSignatureState::Unusable && signature.State != TSignatureState::Bad &&
                         signature.State != TSignatureState::Revoked;
    if (Keys.Keyrings.size() > 1 && mayHide)
        for (const std::string& keyring : Keys.Keyrings) {
            const TSignature alone = RunGpgvWith({keyring}, last, data, nullptr, limit);
            if (alone.NoAnswer == TNoAnswer::Gpgv)
                return alone; // it may hold the revocation
            if (Revokes(alone, signature)) {
                const std::u16string file = signature.File;
                signature = alone;
                signature.File = file;
            }
        }
    return signature;
}

// The keyrings that hold a key of the signature at `path`: gpgv over no
// data finds the key (BADSIG) or not (ERRSIG). False where gpgv did not
// answer in time.
bool KeyringsHolding(const std::string& path, std::vector<std::string>& holding)
{
    for (const std::string& keyring : Keys.Keyrings) {
        const TProcessResult run =
            RunProcess(GpgvArguments({"--", path, "-"}, {keyring}), GpgvEnvironment, {}, GpgvLimit());
        if (run.Late)
            return false;
        if (run.Ran && run.StatusLines.find("[GNUPG:] BADSIG ") != std::string::npos)
            holding.push_back(keyring);
    }
    return true;
}

TSignature GpgvLate()
{
    TSignature signature;
    signature.State = TSignatureState::Unusable;
    signature.NoAnswer = TNoAnswer::Gpgv;
    return signature;
}

} // namespace

// A signature's bytes as Orvenne read them, for gpgv alone, on this
// machine's own disk: gpgv then checks what Orvenne read, and never
// touches the share it came from, which may stop answering.
class TPrivateCopy {
public:
    explicit TPrivateCopy(std::string_view bytes)
    {
        std::error_code error;
        const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
        if (error)
            return;
        std::random_device random;
        for (int tries = 0; tries < 8 && Path.empty(); ++tries) {
            const std::filesystem::path path = folder / ("orvenne-" + std::to_string(random()) + ".sig");
            if (WriteNew(path, bytes))
                Path = path;
        }
    }
    ~TPrivateCopy()
    {
        std::error_code error;
        if (!Path.empty())
            std::filesystem::remove(Path, error);
    }
    TPrivateCopy(const TPrivateCopy&) = delete;
    TPrivateCopy& operator=(const TPrivateCopy&) = delete;
    // Empty where it could not be made.
    std::string Name() const { return Path.empty() ? std::string() : BytesOf(Path); }

private:
    // Made here and now, readable by the person alone: never a file someone
    // placed under that name first.
    static bool WriteNew(const std::filesystem::path& path, std::string_view bytes)
    {
#ifdef _WIN32
        const int file = _wopen(path.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
        if (file < 0)
            return false;
        const bool written = _write(file, bytes.data(), unsigned(bytes.size())) == int(bytes.size());
        _close(file);
#else
        const int file = open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (file < 0)
            return false;
        bool written = true;
        for (std::size_t done = 0; written && done < bytes.size();) {
            const ssize_t put = write(file, bytes.data() + done, bytes.size() - done);
            written = put > 0 || (put < 0 && errno == EINTR);
            done += put > 0 ? std::size_t(put) : 0;
        }
        close(file);
#endif
        if (!written) {
            std::error_code error;
            std::filesystem::remove(path, error);
        }
        return written;
    }

    std::filesystem::path Path;
};

TSignature CheckDetached(std::string_view data, std::string_view signatureBytes)
{
    if (Keys.Gpgv.empty())
        return RunGpgv({}, data, nullptr, GpgvLimit()); // says it is unchecked
    const TPrivateCopy copy(signatureBytes);
    if (copy.Name().empty()) {
        TSignature signature;
        signature.State = TSignatureState::Unusable;
        return signature;
    }
    return RunGpgv({"--", copy.Name(), "-"}, data, nullptr, GpgvLimit());
}

TSignature CheckClearSigned(std::string_view text, std::string* signedText)
{
    return RunGpgv({"--output", "-", "-"}, text, signedText, GpgvLimit());
}

void SetGpgvLimit(std::chrono::milliseconds limit)
{
    GpgvLimitMilliseconds = limit.count();
}

TSignatureForm SignatureFormOf(std::string_view bytes, std::string_view name)
{
    std::size_t start = 0;
    while (start < bytes.size() && std::isspace((unsigned char)bytes[start]))
        ++start;
    const std::string_view text = bytes.substr(start);
    const auto begins = [&](std::string_view head) { return text.substr(0, head.size()) == head; };
    if (ClearSigned(bytes))
        return TSignatureForm::ClearSigned;
    if (begins("-----BEGIN PGP SIGNATURE-----") || begins("-----BEGIN PGP MESSAGE-----"))
        return TSignatureForm::Detached;
    // Both write a comment line, then a line of base64.
    if (begins("untrusted comment:")) {
        const std::string_view comment = text.substr(0, text.find('\n'));
        const bool minisign = comment.find("minisign") != std::string_view::npos ||
                              (name.size() >= 8 && name.substr(name.size() - 8) == ".minisig");
        return minisign ? TSignatureForm::Minisign : TSignatureForm::Signify;
    }
    // A binary OpenPGP packet: its first byte has its high bit set.
    if (!bytes.empty() && ((unsigned char)bytes[0] & 0x80) != 0)
        return TSignatureForm::Detached;
    return TSignatureForm::Unknown;
}

TSignature UncheckedSignature(TSignatureForm form)
{
    TSignature signature;
    signature.State = TSignatureState::OtherSystem;
    if (form == TSignatureForm::Minisign)
        signature.System = u"minisign";
    else if (form == TSignatureForm::Signify)
        signature.System = u"signify";
    else
        signature.State = TSignatureState::Unusable;
    return signature;
}

TDownloadSignature::TDownloadSignature(const std::string& path, const std::string& named)
{
    Look(path, false);
    if (Signatures.empty() && !named.empty())
        Look(named, true);
}

void TDownloadSignature::Look(const std::string& path, bool renamed)
{
    for (std::string_view ending : SignatureEndings) {
        const std::string beside = path + std::string(ending);
        const TSideFile file = ReadSideFile(beside, LargestSignature);
        if (file.Outcome == TSideRead::Absent)
            continue;
        TBeside& one = Signatures.emplace_back();
        one.Renamed = renamed;
        TSignature& signature = one.Said;
        signature.File = FromUtf8(BytesOf(NativePath(beside).filename()));
        // Where its folder does not answer, nothing more is read there.
        if (file.Outcome == TSideRead::Stalled) {
            signature.State = TSignatureState::Unusable;
            signature.NoAnswer = TNoAnswer::File;
            return;
        }
        if (file.Outcome != TSideRead::Read) {
            signature.State = TSignatureState::Unusable;
            signature.Unread = file.Outcome == TSideRead::TooLarge ? TUnread::TooLarge
                               : file.Outcome == TSideRead::NotAFile ? TUnread::NotAFile
                                                                     : TUnread::Unreadable;
            continue;
        }
        const TSignatureForm form = SignatureFormOf(file.Bytes, BytesOf(NativePath(beside).filename()));
        const std::u16string name = signature.File;
        signature = UncheckedSignature(form);
        signature.File = name;
        if (form == TSignatureForm::Detached && Keys.Gpgv.empty()) {
            signature.State = TSignatureState::Unchecked;
        } else if (form == TSignatureForm::Detached) {
            one.Copy = std::make_unique<TPrivateCopy>(file.Bytes);
            std::vector<std::string> holding;
            if (one.Copy->Name().empty()) {
                signature.State = TSignatureState::Unusable;
            } else if (Keys.Keyrings.size() > 1 && !KeyringsHolding(one.Copy->Name(), holding)) {
                one.Late = true;
            } else {
                std::vector<std::vector<std::string>> keyrings = {Keys.Keyrings};
                if (holding.size() > 1) {
                    keyrings.clear();
                    for (const std::string& keyring : holding)
                        keyrings.push_back({keyring});
                }
                for (const std::vector<std::string>& some : keyrings) {
                    TChecker checker{std::make_unique<TProcess>(
                        GpgvArguments({"--", one.Copy->Name(), "-"}, some), GpgvEnvironment)};
                    checker.Taking = checker.Gpgv->Started();
                    one.Checkers.push_back(std::move(checker));
                }
            }
        }
    }
}

TDownloadSignature::~TDownloadSignature() = default;

void TDownloadSignature::Feed(const std::uint8_t* bytes, std::uint32_t length, const TStopAsked& stop)
{
    // gpgv may stop reading early (a signature it cannot use): the read
    // goes on for the digests. One that takes nothing for as long as it
    // may run, stuck on a keyring perhaps, is left behind.
    const auto deadline = std::chrono::steady_clock::now() + GpgvLimit();
    const auto past = [&] { return std::chrono::steady_clock::now() >= deadline; };
    const TStopAsked late = [&] { return (stop && stop()) || past(); };
    for (TBeside& one : Signatures)
        for (TChecker& checker : one.Checkers)
            if (checker.Taking) {
                checker.Taking = checker.Gpgv->Write(bytes, length, late);
                if (!checker.Taking && past() && !(stop && stop())) {
                    one.Late = true;
                    checker.Gpgv.reset();
                }
            }
}

std::optional<TSignature> TDownloadSignature::CloseOne(TBeside& one, const TStopAsked& stop)
{
    std::optional<TSignature> said;
    for (TChecker& checker : one.Checkers) {
        if (!checker.Gpgv || !checker.Gpgv->Started())
            continue;
        const TProcessResult run = checker.Gpgv->Finish(GpgvLimit(), stop);
        checker.Gpgv.reset();
        one.Late = one.Late || run.Late;
        if (!run.Ran)
            continue;
        TSignature signature = ReadGpgvStatus(run.StatusLines, TSignedBytes::Binary);
        signature.File = one.Said.File;
        if (!said || Revokes(signature, *said))
            said = signature;
    }
    one.Checkers.clear();
    // Where a gpgv did not answer, what it would have said (a revocation,
    // perhaps) is unknown: only a warning already heard stands.
    if (one.Late && !(said && (said->State == TSignatureState::Bad || said->State == TSignatureState::Revoked))) {
        said = GpgvLate();
        said->File = one.Said.File;
    }
    TSignature signature = said ? *said : one.Said;
    // The download's bytes are not what its server's name was signed for:
    // that other download's signature, not a change of this one.
    if (one.Renamed && signature.State == TSignatureState::Bad) {
        signature = one.Said;
        signature.State = TSignatureState::OtherDownload;
    }
    return signature;
}

std::optional<TSignature> TDownloadSignature::Close(const TStopAsked& stop)
{
    std::optional<TSignature> said;
    for (TBeside& one : Signatures) {
        const std::optional<TSignature> signature = CloseOne(one, stop);
        if (signature && (!said || SpeaksOver(*signature, *said)))
            said = signature;
    }
    Signatures.clear();
    return said;
}

bool ClearSigned(std::string_view text)
{
    return text.find("-----BEGIN PGP SIGNED MESSAGE-----") != std::string_view::npos;
}

std::u16string GroupedFingerprint(std::string_view fingerprint)
{
    return InGroupsOfFour(FromUtf8(fingerprint));
}

std::u16string FrenchDate(std::int64_t seconds)
{
    return u"le " + FrenchDay(seconds);
}

std::u16string FrenchDay(std::int64_t seconds)
{
    static constexpr const char16_t* Months[] = {u"janvier", u"février", u"mars",      u"avril",   u"mai",      u"juin",
                                                 u"juillet", u"août",    u"septembre", u"octobre", u"novembre", u"décembre"};
    const std::time_t time = std::time_t(seconds);
    std::tm parts{};
#ifdef _WIN32
    gmtime_s(&parts, &time);
#else
    gmtime_r(&time, &parts);
#endif
    std::u16string date;
    date += FromUtf8(std::to_string(parts.tm_mday));
    date += u' ';
    date += Months[parts.tm_mon];
    date += u' ';
    date += FromUtf8(std::to_string(parts.tm_year + 1900));
    return date;
}

const std::vector<TPublisherKey>& PublisherKeys()
{
    static const std::vector<TPublisherKey> keys = {
#include "publishers.inc"
    };
    return keys;
}

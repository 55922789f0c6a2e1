#include "signature.h"

#include "reference.h"
#include "run_process.h"
#include "text.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>

namespace {

TSignatureKeys Keys;

// gpgv has a signature to look at, a keyring and a list: seconds at most.
constexpr std::chrono::milliseconds GpgvLimit{30000};

// Larger than any signature people publish.
constexpr std::uintmax_t LargestSignature = 64 << 10;

std::vector<std::string> Fields(std::string_view line)
{
    std::vector<std::string> fields;
    std::istringstream words{std::string(line)};
    for (std::string word; words >> word;)
        fields.push_back(word);
    return fields;
}

// The user id after "<KEYWORD> <keyid> ": UTF-8, with gpgv's %XX escapes undone.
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
            id += char(std::stoi(std::string(line.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            id += line[i];
        }
    }
    return FromUtf8(id);
}

std::u16string PublisherOf(std::string_view fingerprint)
{
    for (const TPublisherKey& key : PublisherKeys())
        if (key.Fingerprint == fingerprint)
            return std::u16string(key.Publisher);
    return {};
}

// The worse of two states: one bad signature makes the text bad, whatever
// else signed it.
int Rank(TSignatureState state)
{
    switch (state) {
    case TSignatureState::Bad:
        return 7;
    case TSignatureState::Revoked:
        return 6;
    case TSignatureState::Good:
        return 5;
    case TSignatureState::ExpiredKey:
        return 4;
    case TSignatureState::UnknownKey:
        return 3;
    case TSignatureState::Unusable:
        return 2;
    case TSignatureState::Unchecked:
        return 1;
    case TSignatureState::None:
        break;
    }
    return 0;
}

} // namespace

TSignature ReadGpgvStatus(std::string_view status)
{
    TSignature overall;
    TSignature current;
    bool any = false;
    const auto close = [&] {
        if (current.State != TSignatureState::None && Rank(current.State) > Rank(overall.State))
            overall = current;
        current = {};
    };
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
            close();
            any = true;
        } else if (keyword == "GOODSIG" || keyword == "EXPSIG") {
            current.State = TSignatureState::Good;
            current.Signer = UserId(entry);
        } else if (keyword == "EXPKEYSIG") {
            current.State = TSignatureState::ExpiredKey;
            current.Signer = UserId(entry);
        } else if (keyword == "REVKEYSIG") {
            current.State = TSignatureState::Revoked;
            current.Signer = UserId(entry);
        } else if (keyword == "BADSIG") {
            current.State = TSignatureState::Bad;
            current.Signer = UserId(entry);
            if (fields.size() > 1)
                current.Fingerprint = fields[1];
        } else if (keyword == "ERRSIG") {
            // Code 9: no public key; anything else, a signature gpgv cannot use.
            current.State = fields.size() > 6 && fields[6] == "9" ? TSignatureState::UnknownKey : TSignatureState::Unusable;
            current.Fingerprint = fields.size() > 7 && fields[7] != "-" ? fields[7] : fields.size() > 1 ? fields[1] : "";
            if (fields.size() > 5)
                current.Created = std::atoll(fields[5].c_str());
        } else if (keyword == "VALIDSIG" && fields.size() > 3) {
            current.Fingerprint = fields.size() > 10 ? fields[10] : fields[1];
            current.Created = std::atoll(fields[3].c_str());
        } else if (keyword == "NODATA" || keyword == "BADARMOR") {
            if (current.State == TSignatureState::None)
                current.State = TSignatureState::Unusable;
        }
    }
    close();
    if (!any && overall.State == TSignatureState::None)
        overall.State = TSignatureState::Unusable;
    if (const std::u16string publisher = PublisherOf(overall.Fingerprint); !publisher.empty())
        overall.Signer = publisher;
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
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; keys.Gpgv.empty() && std::getline(folders, folder, ':');)
        if (!folder.empty() && exists(std::filesystem::path(folder) / "gpgv"))
            keys.Gpgv = (std::filesystem::path(folder) / "gpgv").string();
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

// gpgv with the keys, then `last`; `data` on its standard input.
TSignature RunGpgv(const std::vector<std::string>& last, std::string_view data, std::string* signedText,
                   std::chrono::milliseconds limit)
{
    TSignature signature;
    if (Keys.Gpgv.empty()) {
        signature.State = TSignatureState::Unchecked;
        return signature;
    }
    // A home of none: gpgv reads only the keyrings named, and writes nothing.
    std::vector<std::string> arguments = {Keys.Gpgv, "--homedir", "/nonexistent/orvenne", "--status-fd", "2"};
    for (const std::string& keyring : Keys.Keyrings)
        arguments.insert(arguments.end(), {"--keyring", keyring});
    arguments.insert(arguments.end(), last.begin(), last.end());
    const TProcessResult run = RunProcess(arguments, data, limit);
    if (!run.Ran) {
        signature.State = TSignatureState::Unusable;
        return signature;
    }
    signature = ReadGpgvStatus(run.Err);
    if (signedText)
        *signedText = signature.State == TSignatureState::Unusable ? std::string() : run.Out;
    return signature;
}

} // namespace

TSignature CheckSignature(std::string_view data, const std::string& signaturePath, std::string* signedText)
{
    if (signaturePath.empty())
        return RunGpgv({"--output", "-", "-"}, data, signedText, GpgvLimit);
    return RunGpgv({"--", signaturePath, "-"}, data, signedText, GpgvLimit);
}

TSignature CheckFileSignature(const std::string& signaturePath, const std::string& path)
{
    // gpgv reads the whole download: an hour is a disk at 1 MB/s for 4 GB.
    return RunGpgv({"--", signaturePath, path}, {}, nullptr, std::chrono::hours(1));
}

std::optional<std::string> SignatureBeside(const std::string& file)
{
    for (const char* ending : {".sign", ".gpg", ".asc", ".sig"}) {
        const std::filesystem::path path = NativePath(file + ending);
        std::error_code error;
        const auto status = std::filesystem::symlink_status(path, error);
        if (error || !std::filesystem::is_regular_file(status))
            continue;
        if (std::filesystem::file_size(path, error) <= LargestSignature && !error)
            return file + ending;
    }
    return std::nullopt;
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
    static constexpr const char16_t* Months[] = {u"janvier", u"février", u"mars",      u"avril",   u"mai",      u"juin",
                                                 u"juillet", u"août",    u"septembre", u"octobre", u"novembre", u"décembre"};
    const std::time_t time = std::time_t(seconds);
    std::tm parts{};
#ifdef _WIN32
    gmtime_s(&parts, &time);
#else
    gmtime_r(&time, &parts);
#endif
    std::u16string date = u"le ";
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

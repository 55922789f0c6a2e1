#include "drop.h"

#include "text.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Percent-decoded to bytes: a name need not be UTF-8.
std::string Unescape(std::string_view text)
{
    std::string bytes;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            bytes += char(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            bytes += text[i];
        }
    }
    return bytes;
}

bool EndsWith(std::string_view text, std::string_view end)
{
    if (text.size() < end.size())
        return false;
    for (std::size_t i = 0; i < end.size(); ++i) {
        char c = text[text.size() - end.size() + i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != end[i])
            return false;
    }
    return true;
}

TMessage Refuse(std::u16string text)
{
    return {TAnswer::Refused, std::move(text), true};
}

// Exactly one file is checked at a time.
std::optional<TMessage> CountRefusal(std::size_t count)
{
    if (count == 1)
        return std::nullopt;
    return Refuse(count == 0 ? u"Ce qui a été déposé n'est pas un fichier." : u"Déposez un seul fichier à la fois.");
}

bool IsChecksumFile(std::string_view path)
{
    return ListKindOfName(path).has_value();
}

} // namespace

std::optional<TDigestKind> ListKindOfName(std::string_view path)
{
    const auto slash = path.find_last_of("/\\");
    std::string name(path.substr(slash == std::string_view::npos ? 0 : slash + 1));
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
    const auto has = [&](std::string_view part) { return name.find(part) != std::string::npos; };
    const auto ends = [&](std::string_view end) { return EndsWith(name, end); };
    const bool list = ends(".md5") || ends(".sha1") || ends(".sha256") || ends(".sha512") || ends(".b2") ||
                      ends(".digest") || ends(".md5sum") || ends(".sha256sum") || ends(".sha512sum") || has("sums") ||
                      has("checksum") || ends("sum.txt") || ends("sums.txt") || has("shasums") ||
                      // Monero's clear-signed list, Qubes' digests, OpenBSD's lists.
                      name == "hashes.txt" || ends(".digests") || name == "sha256" || name == "sha512" ||
                      name == "sha1" || name == "md5";
    if (!list)
        return std::nullopt;
    // What the name says of the fingerprints in it, for lines that say
    // nothing themselves.
    if (has("sha512"))
        return TDigestKind::Sha512;
    if (has("sha256") || has("shasums256"))
        return TDigestKind::Sha256;
    if (has("sha1"))
        return TDigestKind::Sha1;
    if (has("b2") || has("blake2"))
        return TDigestKind::Blake2b;
    if (has("md5"))
        return TDigestKind::Md5;
    return TDigestKind::Untold;
}

TDrop ReadDroppedPaths(const std::vector<std::string>& paths)
{
    TDrop drop;
    drop.Refusal = CountRefusal(paths.size());
    if (drop.Refusal)
        return drop;
    drop.Path = paths[0];
    drop.ChecksumFile = IsChecksumFile(drop.Path);
    return drop;
}

TDrop ReadDrop(std::string_view uriList)
{
    std::vector<std::string_view> uris;
    while (!uriList.empty()) {
        const auto end = uriList.find('\n');
        std::string_view line = uriList.substr(0, end);
        uriList.remove_prefix(end == std::string_view::npos ? uriList.size() : end + 1);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.remove_suffix(1);
        if (!line.empty() && line[0] != '#')
            uris.push_back(line);
    }

    TDrop drop;
    drop.Refusal = CountRefusal(uris.size());
    if (drop.Refusal)
        return drop;
    std::string_view uri = uris[0];
    constexpr std::string_view Scheme = "file://";
    if (uri.substr(0, Scheme.size()) != Scheme) {
        drop.Refusal = Refuse(u"Orvenne vérifie les fichiers de cet ordinateur : téléchargez d'abord le "
                              u"fichier, puis déposez-le ici.");
        return drop;
    }
    uri.remove_prefix(Scheme.size());
    // file:///path, or file://localhost/path; another host is not here.
    const auto slash = uri.find('/');
    const std::string_view host = uri.substr(0, slash);
    if (slash == std::string_view::npos || (!host.empty() && host != "localhost")) {
        drop.Refusal = Refuse(u"Orvenne vérifie les fichiers de cet ordinateur : copiez d'abord le fichier "
                              u"ici, puis déposez-le.");
        return drop;
    }
    drop.Path = Unescape(uri.substr(slash));
    drop.ChecksumFile = IsChecksumFile(drop.Path);
    return drop;
}

namespace {

template <typename Char>
bool IsBlank(Char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == Char(0xa0);
}

// The home folder, as this system names it; empty when unknown.
std::string Home()
{
#ifdef _WIN32
    const char* home = std::getenv("USERPROFILE");
#else
    const char* home = std::getenv("HOME");
#endif
    return home ? home : "";
}

template <typename String>
String CleanPath(std::basic_string_view<typename String::value_type> text,
                 String (*fromBytes)(const std::string&), std::string (*toBytes)(const String&))
{
    using Char = typename String::value_type;
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
        text = text.substr(1, text.size() - 2);
    String path(text);
    constexpr std::string_view Scheme = "file://";
    const bool address = path.size() > Scheme.size() &&
                         std::equal(Scheme.begin(), Scheme.end(), path.begin(),
                                    [](char a, Char b) { return Char(a) == b; });
    if (address) {
        const TDrop drop = ReadDrop(toBytes(path));
        if (!drop.Refusal) {
            path = fromBytes(drop.Path);
#ifdef _WIN32
            // file:///C:/x names C:/x.
            if (path.size() > 2 && path[0] == '/' && path[2] == ':')
                path.erase(0, 1);
#endif
        }
    } else if (path.size() >= 2 && path[0] == '~' && (path[1] == '/' || path[1] == '\\')) {
        if (const std::string home = Home(); !home.empty())
            path = fromBytes(home) + path.substr(1);
    }
    return path;
}

std::string Same(const std::string& text)
{
    return text;
}

std::u16string Wide(const std::string& text)
{
    return FromUtf8(text);
}

std::string Narrow(const std::u16string& text)
{
    return ToUtf8(text);
}

} // namespace

std::u16string PathAsGiven(std::u16string_view text)
{
    return CleanPath<std::u16string>(text, Wide, Narrow);
}

std::string PathAsGiven(std::string_view text)
{
    return CleanPath<std::string>(text, Same, Same);
}

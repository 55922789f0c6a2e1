#include "drop.h"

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

TMessage Refuse(const char16_t* text)
{
    return {TAnswer::Refused, text, true};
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
    return EndsWith(path, ".md5") || EndsWith(path, "md5sums") || EndsWith(path, "md5sum.txt");
}

} // namespace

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

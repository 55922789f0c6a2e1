/*
 * Turns what a drop hands over, as a uri list or as plain paths, into one local file or a reason
 * for refusing it. Both readers first pass the number of entries through CountRefusal, so a path
 * is set only where exactly one was given. The uri reader then has the address parsed and refuses
 * what is not a file of this computer. An accepted path is marked as a checksum file by its name
 * alone; nothing is opened here.
 */
#include "drop.h"

#include "given_path.h"
#include "messages.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

// Only `text` is folded to lower case, and only A to Z, so `end` must be given in lower case:
// "X.MD5" ends with ".md5", but nothing ends with ".MD5".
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
    return Refuse(count == 0 ? DroppedNoFile : DropOneFile);
}

bool IsChecksumFile(std::string_view path)
{
    return ListKindOfName(path).has_value();
}

} // namespace

std::optional<TDigestKind> ListKindOfName(std::string_view path)
{
    const auto slash = path.find_last_of("/\\");
    // Only the last part of the path counts, after either kind of slash: "/sums/x.iso" is no list,
    // though its folder's name has "sums" in it.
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
    // Still a list, unlike the empty answer above: "x-CHECKSUM" gets here, as its name tells no
    // kind.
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
        // A last line without a line feed takes all that remains; otherwise the line feed goes
        // too, so each turn shortens the text and the loop ends.
        uriList.remove_prefix(end == std::string_view::npos ? uriList.size() : end + 1);
        // The lines of a uri list end in CR LF: the CR left before the cut would otherwise become
        // part of the file's name.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.remove_suffix(1);
        if (!line.empty() && line[0] != '#')
            uris.push_back(line);
    }

    TDrop drop;
    drop.Refusal = CountRefusal(uris.size());
    if (drop.Refusal)
        return drop;
    const TFileAddress file = ReadFileAddress(uris[0]);
    if (file.Place == TFileAddress::TPlace::NotAFile) {
        drop.Refusal = Refuse(DroppedAddress);
        return drop;
    }
    if (file.Place == TFileAddress::TPlace::OtherHost) {
        drop.Refusal = Refuse(DroppedFromAnotherComputer);
        return drop;
    }
    drop.Path = file.Path;
    drop.ChecksumFile = IsChecksumFile(drop.Path);
    return drop;
}

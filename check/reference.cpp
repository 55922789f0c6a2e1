#include "reference.h"

#include <algorithm>

namespace {

// Unicode's white space.
bool IsSpace(char16_t c)
{
    return (c >= 0x09 && c <= 0x0d) || c == 0x20 || c == 0x85 || c == 0xa0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f ||
           c == 0x3000;
}

// Characters that show nothing yet travel with copied text: soft hyphen,
// zero-width spaces and joiners, direction marks, word joiner, BOM.
bool IsInvisible(char16_t c)
{
    return c == 0xad || c == 0x180e || (c >= 0x200b && c <= 0x200f) || (c >= 0x202a && c <= 0x202e) ||
           (c >= 0x2060 && c <= 0x2064) || (c >= 0x2066 && c <= 0x206f) || c == 0xfeff;
}

bool IsLineBreak(char16_t c)
{
    return c == u'\n' || c == u'\r' || c == 0x0b || c == 0x0c || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool IsHex(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool AllHex(std::u16string_view text)
{
    return std::all_of(text.begin(), text.end(), IsHex);
}

// The lengths of the hexadecimal fingerprints people publish: MD5, SHA-1,
// SHA-256, SHA-512. Shorter runs are more likely a group or a word.
bool IsDigestLength(std::size_t length)
{
    return length == 32 || length == 40 || length == 64 || length == 128;
}

// A fingerprint in a checksum line: a run of hexadecimal digits long enough
// not to be a word; a wrong length is reported later, not guessed away.
bool IsHashToken(std::u16string_view text)
{
    return text.size() >= 16 && AllHex(text);
}

// One line with its invisible characters gone, every white space made a
// plain space, and none at either end.
std::u16string NormalLine(std::u16string_view line)
{
    std::u16string normal;
    for (char16_t c : line)
        if (!IsInvisible(c))
            normal += IsSpace(c) ? u' ' : c;
    const auto first = normal.find_first_not_of(u' ');
    if (first == std::u16string::npos)
        return {};
    return normal.substr(first, normal.find_last_not_of(u' ') - first + 1);
}

std::u16string Trim(std::u16string_view text)
{
    return NormalLine(text);
}

// md5sum writes a line whose name holds a backslash or a line break with a
// leading backslash, and escapes them in the name.
std::u16string Unescape(std::u16string_view name)
{
    std::u16string plain;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] == u'\\' && i + 1 < name.size()) {
            const char16_t next = name[++i];
            plain += next == u'n' ? u'\n' : next == u'r' ? u'\r' : next;
        } else {
            plain += name[i];
        }
    }
    return plain;
}

// GNU: "<hash>  <name>" or "<hash> *<name>", perhaps after a backslash.
std::optional<TEntry> GnuLine(std::u16string_view line)
{
    const bool escaped = !line.empty() && line[0] == u'\\';
    if (escaped)
        line.remove_prefix(1);
    const auto space = line.find(u' ');
    if (space == std::u16string_view::npos || !IsHashToken(line.substr(0, space)))
        return std::nullopt;
    std::u16string_view name = line.substr(space);
    name.remove_prefix(std::min(name.find_first_not_of(u' '), name.size()));
    if (!name.empty() && name[0] == u'*')
        name.remove_prefix(1);
    if (name.empty())
        return std::nullopt;
    return TEntry{std::u16string(line.substr(0, space)), escaped ? Unescape(name) : std::u16string(name)};
}

// BSD and macOS: "MD5 (<name>) = <hash>".
std::optional<TEntry> BsdLine(std::u16string_view line)
{
    const auto open = line.find(u'(');
    const auto close = line.rfind(u')');
    if (open == std::u16string_view::npos || close == std::u16string_view::npos || close < open || open == 0)
        return std::nullopt;
    const std::u16string algorithm = Trim(line.substr(0, open));
    if (algorithm.empty() || !std::all_of(algorithm.begin(), algorithm.end(), [](char16_t c) {
            return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-';
        }))
        return std::nullopt;
    const std::u16string rest = Trim(line.substr(close + 1));
    if (rest.empty() || rest[0] != u'=')
        return std::nullopt;
    const std::u16string hash = Trim(std::u16string_view(rest).substr(1));
    if (!IsHashToken(hash))
        return std::nullopt;
    return TEntry{hash, std::u16string(line.substr(open + 1, close - open - 1))};
}

// A label and one fingerprint, as download pages show them: "MD5: <hash>",
// "md5 = <hash>", "Empreinte MD5 : <hash>".
std::optional<TEntry> LabelLine(std::u16string_view line)
{
    const auto separator = line.find_first_of(u":=");
    if (separator == std::u16string_view::npos || separator == 0 || separator > 40)
        return std::nullopt;
    const std::u16string label = Trim(line.substr(0, separator));
    const bool hasLetter = std::any_of(label.begin(), label.end(), [](char16_t c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c > 0x7f;
    });
    const std::u16string hash = Trim(line.substr(separator + 1));
    if (!hasLetter || !IsHashToken(hash))
        return std::nullopt;
    return TEntry{hash, {}};
}

std::optional<TEntry> ReadLine(std::u16string_view line)
{
    if (IsHashToken(line))
        return TEntry{std::u16string(line), {}};
    if (auto entry = BsdLine(line))
        return entry;
    if (auto entry = GnuLine(line))
        return entry;
    return LabelLine(line);
}

std::vector<std::u16string> NonEmptyLines(std::u16string_view text)
{
    std::vector<std::u16string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || IsLineBreak(text[i])) {
            std::u16string line = NormalLine(text.substr(start, i - start));
            if (!line.empty())
                lines.push_back(std::move(line));
            start = i + 1;
        }
    }
    return lines;
}

char16_t FoldCase(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

} // namespace

std::u16string RemoveBlanks(std::u16string_view text)
{
    std::u16string kept;
    for (char16_t c : text)
        if (!IsSpace(c) && !IsInvisible(c))
            kept += c;
    return kept;
}

std::vector<TEntry> ReadEntries(std::u16string_view text)
{
    const std::vector<std::u16string> lines = NonEmptyLines(text);
    // A fingerprint broken into groups, or over lines, is one fingerprint;
    // several lines that each hold a whole one are a list.
    if (AllHex(RemoveBlanks(text))) {
        const bool list = lines.size() > 1 && std::all_of(lines.begin(), lines.end(), [](const auto& line) {
            return AllHex(line) && IsDigestLength(line.size());
        });
        if (!list)
            return {};
    }
    std::vector<TEntry> entries;
    for (const auto& line : lines)
        if (auto entry = ReadLine(line))
            entries.push_back(std::move(*entry));
    return entries;
}

std::optional<TEntry> PickEntry(const std::vector<TEntry>& entries, std::u16string_view chosenName)
{
    std::vector<TEntry> pool;
    for (const auto& entry : entries)
        if (entry.Hash.size() == 32)
            pool.push_back(entry);
    if (pool.empty())
        pool = entries;
    if (pool.size() == 1)
        return pool[0];
    if (chosenName.empty())
        return std::nullopt;

    // The exact name first; where no line has it, the name letter case aside
    // (Windows' names, and lists written on Windows).
    for (bool exact : {true, false}) {
        std::vector<const TEntry*> named;
        for (const auto& entry : pool) {
            const std::u16string_view name = BaseName(entry.Name);
            if (exact ? name == chosenName : SameIgnoringCase(name, chosenName))
                named.push_back(&entry);
        }
        if (named.empty())
            continue;
        for (const TEntry* entry : named)
            if (!SameIgnoringCase(entry->Hash, named[0]->Hash))
                return std::nullopt;
        return *named[0];
    }
    return std::nullopt;
}

std::u16string_view BaseName(std::u16string_view path)
{
    // Lists made on Windows name files with backslashes.
    const auto slash = path.find_last_of(u"/\\");
    return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

bool SameIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) { return FoldCase(x) == FoldCase(y); });
}

#include "reference.h"

#include "digest.h"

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

// The lengths of the hexadecimal fingerprints people publish. Shorter runs
// are more likely a group or a word.
bool IsDigestLength(std::size_t length)
{
    return KindsOfDigits(length) != 0;
}

// A fingerprint in a checksum line: a run of hexadecimal digits long enough
// not to be a word; a wrong length is reported later, not guessed away.
bool IsHashToken(std::u16string_view text)
{
    return text.size() >= 16 && AllHexDigits(text);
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

// One line of a text, as it reads for people and as coreutils reads it.
struct TLine {
    std::u16string Normal; // NormalLine, its markup gone
    std::u16string Raw;    // the line as coreutils takes it; empty where none
};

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

std::u16string Upper(std::u16string_view text)
{
    std::u16string upper;
    for (char16_t c : text)
        upper += c >= u'a' && c <= u'z' ? char16_t(c - u'a' + u'A') : c;
    return upper;
}

// A tag or label as the table of kinds writes its words: capitals, without
// the characters in `dropped`.
std::u16string TagForm(std::u16string_view text, std::u16string_view dropped)
{
    std::u16string name;
    for (char16_t c : Upper(text))
        if (dropped.find(c) == std::u16string_view::npos)
            name += c;
    return name;
}

// The kind a BSD tag names: md5sum --tag, sha256sum --tag, b2sum --tag
// (BLAKE2b, or BLAKE2b-<bits> for a shorter one), shasum, openssl dgst.
TDigestKind TaggedKind(std::u16string_view tag)
{
    const std::u16string name = TagForm(tag, u"-_ ");
    for (const TDigestInfo& info : DigestKinds)
        for (std::u16string_view word : info.Tags)
            if (!word.empty() && name == word)
                return info.Kind;
    return TDigestKind::Other;
}

// The kind a download page's label names, as a word within it ("MD5",
// "Somme SHA-256", "sha1sum"); Untold when it names none. A label that
// names several ("MD5 / SHA-256") is taken for the strongest.
TDigestKind LabelledKind(std::u16string_view label)
{
    const std::u16string name = TagForm(label, u"-_");
    TDigestKind named = TDigestKind::Untold;
    for (const TDigestInfo& info : DigestKinds)
        for (std::u16string_view word : info.LabelWords)
            if (!word.empty() && name.find(word) != std::u16string::npos && info.Strength > StrengthOf(named))
                named = info.Kind;
    return named;
}

std::vector<std::u16string_view> Words(std::u16string_view line)
{
    std::vector<std::u16string_view> words;
    while (!line.empty()) {
        const auto space = line.find(u' ');
        if (space != 0)
            words.push_back(line.substr(0, space));
        line.remove_prefix(space == std::u16string_view::npos ? line.size() : space + 1);
    }
    return words;
}

// One fingerprint written in groups of digits ("0CC1 75B9 ..."), or whole,
// on one normal line. Groups are alike and shorter than a fingerprint, the
// last perhaps shorter; whole halves alike make one fingerprint too. A
// fingerprint, two spaces and a name (md5sum's line, whatever the name) is
// no group: nor is a fingerprint followed by a shorter run of digits, a
// file named "1" or "cafebabe".
bool IsGroupedFingerprint(std::u16string_view line)
{
    if (line.empty() || line.find(u"  ") != std::u16string_view::npos)
        return false;
    const std::vector<std::u16string_view> words = Words(line);
    std::size_t total = 0;
    for (const auto word : words) {
        if (!AllHexDigits(word))
            return false;
        total += word.size();
    }
    const std::size_t group = words[0].size();
    bool alike = true;
    for (std::size_t i = 0; i < words.size(); ++i)
        alike = alike && (i + 1 == words.size() ? words[i].size() <= group : words[i].size() == group);
    if (words.size() == 1)
        return true;
    const bool allSame = std::all_of(words.begin(), words.end(), [&](auto word) { return word.size() == group; });
    return alike && (group < 32 || (allSame && IsDigestLength(total)));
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
    const std::size_t blanks = std::min(name.find_first_not_of(u' '), name.size());
    name.remove_prefix(blanks);
    if (!name.empty() && name[0] == u'*')
        name.remove_prefix(1);
    if (name.empty())
        return std::nullopt;
    return TEntry{std::u16string(line.substr(0, space)), escaped ? Unescape(name) : std::u16string(name), {}, {},
                  blanks};
}

// BSD and macOS: "MD5 (<name>) = <hash>"; coreutils' --tag writes a
// backslash first where it escapes the name.
std::optional<TEntry> BsdLine(std::u16string_view line)
{
    const bool escaped = !line.empty() && line[0] == u'\\';
    if (escaped)
        line.remove_prefix(1);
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
    const std::u16string_view name = line.substr(open + 1, close - open - 1);
    TEntry entry{hash, escaped ? Unescape(name) : std::u16string(name), {}, {}};
    entry.Kind = TaggedKind(algorithm);
    if (entry.Kind == TDigestKind::Other)
        entry.Tag = algorithm;
    return entry;
}

// A label and one fingerprint, as download pages show them: "MD5: <hash>",
// "md5 = <hash>", "Empreinte MD5 : <hash>".
// A label that names a file rather than a kind, as gpg --print-md writes
// it (Apache's .sha512 files): "name.tar.gz: 1234ABCD 5678EF01 ...".
bool NamesAFile(std::u16string_view label)
{
    return LabelledKind(label) == TDigestKind::Untold && label.find(u'.') != std::u16string_view::npos;
}

std::optional<TEntry> LabelLine(std::u16string_view line)
{
    const auto separator = line.find_first_of(u":=");
    if (separator == std::u16string_view::npos || separator == 0 || separator > 255)
        return std::nullopt;
    const std::u16string label = Trim(line.substr(0, separator));
    const bool hasLetter = std::any_of(label.begin(), label.end(), [](char16_t c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c > 0x7f;
    });
    std::u16string hash = Trim(line.substr(separator + 1));
    if (IsGroupedFingerprint(hash))
        hash = RemoveBlanks(hash);
    if (!hasLetter || !IsHashToken(hash))
        return std::nullopt;
    if (NamesAFile(label))
        return TEntry{hash, label, {}, {}};
    return TEntry{hash, {}, LabelledKind(label), {}};
}

// PowerShell's Get-FileHash as a table: "SHA256   E3B0C442...   C:\...\name".
std::optional<TEntry> TableLine(std::u16string_view line)
{
    const auto first = line.find(u' ');
    if (first == std::u16string_view::npos)
        return std::nullopt;
    const std::u16string_view algorithm = line.substr(0, first);
    const TDigestKind kind = TaggedKind(algorithm);
    std::u16string_view rest = line.substr(first);
    rest.remove_prefix(std::min(rest.find_first_not_of(u' '), rest.size()));
    const auto second = rest.find(u' ');
    if (kind == TDigestKind::Other || second == std::u16string_view::npos || !IsHashToken(rest.substr(0, second)))
        return std::nullopt;
    std::u16string_view name = rest.substr(second);
    name.remove_prefix(std::min(name.find_first_not_of(u' '), name.size()));
    if (name.empty())
        return std::nullopt;
    return TEntry{std::u16string(rest.substr(0, second)), std::u16string(name), kind, {}};
}

// certutil -hashfile's heading: "SHA256 hash of C:\...\name:" (the
// fingerprint follows on the next line); the kind and the name.
std::optional<TEntry> CertutilHeading(std::u16string_view line)
{
    constexpr std::u16string_view Of = u" hash of ";
    const auto of = line.find(Of);
    if (of == std::u16string_view::npos || line.empty() || line.back() != u':')
        return std::nullopt;
    const std::u16string_view algorithm = line.substr(0, of);
    const TDigestKind kind = TaggedKind(algorithm);
    if (kind == TDigestKind::Other)
        return std::nullopt;
    std::u16string_view name = line.substr(of + Of.size(), line.size() - of - Of.size() - 1);
    // Windows 7 and 8 write "hash of file <name>:".
    constexpr std::u16string_view File = u"file ";
    if (name.size() > File.size() && name.substr(0, File.size()) == File)
        name.remove_prefix(File.size());
    return TEntry{{}, std::u16string(name), kind, {}};
}

std::optional<TEntry> ReadLine(std::u16string_view line)
{
    if (IsHashToken(line))
        return TEntry{std::u16string(line), {}, {}, {}};
    if (auto entry = BsdLine(line))
        return entry;
    if (auto entry = TableLine(line))
        return entry;
    if (auto entry = GnuLine(line))
        return entry;
    return LabelLine(line);
}

// The lines that may hold fingerprints, as the files that carry them are
// laid out: a clear-signed message's armour and signature go, and so do
// comments; a fingerprint written over several lines under its heading
// (gpg --print-md, certutil -hashfile) is joined to it.
std::vector<TLine> ChecksumLines(std::vector<TLine> given)
{
    // certutil's closing sentence ("CertUtil: -hashfile command completed
    // successfully.", in every language) glued to the last digits by a page
    // it was copied from: a line of its own.
    std::vector<TLine> lines;
    for (TLine& line : given) {
        const std::size_t closing = line.Normal.find(u"CertUtil:");
        if (closing != std::u16string::npos && closing > 0 && IsHexDigit(line.Normal[closing - 1])) {
            lines.push_back({line.Normal.substr(0, closing), {}});
            lines.push_back({line.Normal.substr(closing), {}});
        } else {
            lines.push_back(std::move(line));
        }
    }
    std::vector<TLine> kept;
    bool signature = false;
    for (TLine& each : lines) {
        std::u16string& line = each.Normal;
        if (line.rfind(u"-----BEGIN PGP SIGNATURE", 0) == 0)
            signature = true;
        if (signature) {
            signature = line.rfind(u"-----END PGP SIGNATURE", 0) != 0;
            continue;
        }
        if (line.rfind(u"-----BEGIN PGP SIGNED MESSAGE", 0) == 0 || line.rfind(u"Hash: ", 0) == 0 || line[0] == u'#')
            continue;
        // A clear-signed message escapes its lines that begin with a dash.
        if (line.rfind(u"- ", 0) == 0) {
            line.erase(0, 2);
            if (each.Raw.rfind(u"- ", 0) == 0)
                each.Raw.erase(0, 2);
        }
        const bool digitsOnly = IsGroupedFingerprint(line) && !kept.empty();
        std::u16string& last = kept.empty() ? line : kept.back().Normal;
        if (digitsOnly && !last.empty() && last.back() == u':' && CertutilHeading(last)) {
            last += u' ';
            last += line;
            kept.back().Raw.clear();
            continue;
        }
        if (digitsOnly && LabelLine(last) &&
            IsGroupedFingerprint(Trim(std::u16string_view(last).substr(last.find(u':') + 1)))) {
            last += u' ';
            last += line;
            kept.back().Raw.clear();
            continue;
        }
        kept.push_back(std::move(each));
    }
    return kept;
}

// A certutil heading joined to its fingerprint: "SHA256 hash of x: e3 b0 ...".
std::optional<TEntry> CertutilLine(std::u16string_view line)
{
    const auto colon = line.rfind(u": ");
    if (colon == std::u16string_view::npos)
        return std::nullopt;
    auto entry = CertutilHeading(line.substr(0, colon + 1));
    const std::u16string hash = Trim(line.substr(colon + 1));
    if (!entry || !IsGroupedFingerprint(hash))
        return std::nullopt;
    entry->Hash = RemoveBlanks(hash);
    return IsHashToken(entry->Hash) ? entry : std::nullopt;
}

// An HTML tag that only shapes text, at `at`: its length, else 0.
std::size_t ShapingTag(std::u16string_view line, std::size_t at)
{
    static constexpr std::u16string_view Names[] = {u"br", u"p", u"code", u"pre", u"tt", u"kbd", u"samp", u"b",
                                                    u"strong", u"em", u"i", u"span", u"div", u"td", u"th", u"tr",
                                                    u"li", u"font"};
    const std::size_t close = line.find(u'>', at);
    if (line[at] != u'<' || close == std::u16string_view::npos)
        return 0;
    std::u16string_view inside = line.substr(at + 1, close - at - 1);
    if (!inside.empty() && inside[0] == u'/')
        inside.remove_prefix(1);
    const std::size_t end = std::min(inside.find_first_of(u" /"), inside.size());
    std::u16string name;
    for (char16_t c : inside.substr(0, end))
        name += c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
    for (std::u16string_view known : Names)
        if (name == known)
            return close - at + 1;
    return 0;
}

// What a page's markup puts around a fingerprint when it is copied with
// it: HTML tags that shape text ("<br />", "<code>"), Markdown's bold and
// code quotes. No fingerprint and no file name people download holds them.
std::u16string WithoutMarkup(std::u16string_view line)
{
    std::u16string plain;
    for (std::size_t i = 0; i < line.size();) {
        if (const std::size_t tag = ShapingTag(line, i)) {
            i += tag;
            // "<br />" stands between words.
            if (!plain.empty() && plain.back() != u' ')
                plain += u' ';
        } else if (line[i] == u'`') {
            ++i;
        } else if (line.substr(i, 2) == u"**") {
            i += 2;
        } else {
            plain += line[i++];
        }
    }
    return plain;
}

// "<decimal digits>" and the blanks after them that begin a name: their
// length, 0 where there are none or nothing follows them; and how many
// digits.
struct TNumberBefore {
    std::size_t Length = 0;
    std::size_t Digits = 0;
};
TNumberBefore NumberBefore(std::u16string_view name)
{
    std::size_t digits = 0;
    while (digits < name.size() && name[digits] >= u'0' && name[digits] <= u'9')
        ++digits;
    std::size_t end = digits;
    while (end < name.size() && name[end] == u' ')
        ++end;
    if (digits == 0 || end == digits || end == name.size())
        return {};
    return {end, digits};
}

// The length of a number and two blanks or more that begin a name, else
// 0. One blank is more likely part of the name ("01 Intro.flac").
std::size_t SizeBefore(std::u16string_view name)
{
    const TNumberBefore number = NumberBefore(name);
    return number.Length >= number.Digits + 2 ? number.Length : 0;
}

// Some projects list each file's size between its fingerprint and its name
// ("<hash>  10128  ChangeLog", or right-aligned: "<hash>      4521 x" beside
// "<hash>  123456789 y"). Where every line of the md5sum kind has a number
// there, two blanks after it or the numbers' ends aligned while the blanks
// before them vary, it is that column, not part of the names. One blank
// after a number, its start aligned, is more likely part of the name
// ("01 Intro.flac").
void DropSizeColumn(std::vector<TEntry>& entries)
{
    std::vector<TEntry*> named;
    for (TEntry& entry : entries)
        if (entry.Kind == TDigestKind::Untold && !entry.Name.empty())
            named.push_back(&entry);
    if (named.empty())
        return;
    const bool twoBlanks = std::all_of(named.begin(), named.end(), [](const TEntry* entry) {
        return SizeBefore(entry->Name) != 0;
    });
    // Where the number ends in the line: the column of one right-aligned.
    const auto end = [](const TEntry* entry) { return entry->Blanks + NumberBefore(entry->Name).Digits; };
    const bool rightAligned =
        named.size() > 1 && std::all_of(named.begin(), named.end(), [&](const TEntry* entry) {
            return NumberBefore(entry->Name).Length != 0 && end(entry) == end(named[0]);
        }) && std::any_of(named.begin(), named.end(), [&](const TEntry* entry) {
            return entry->Blanks != named[0]->Blanks;
        });
    if (!twoBlanks && !rightAligned)
        return;
    for (TEntry* entry : named)
        entry->Name.erase(0, twoBlanks ? SizeBefore(entry->Name) : NumberBefore(entry->Name).Length);
}

std::vector<TLine> NonEmptyLines(std::u16string_view text)
{
    std::vector<TLine> lines;
    // Lines as coreutils ends them, at line feeds, one carriage return
    // before one dropped; within them, lines as people see them end.
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find(u'\n', start), text.size());
        std::u16string_view raw = text.substr(start, end - start);
        start = end + 1;
        if (!raw.empty() && raw.back() == u'\r')
            raw.remove_suffix(1);
        const bool whole = std::none_of(raw.begin(), raw.end(), IsLineBreak);
        std::size_t from = 0;
        for (std::size_t i = 0; i <= raw.size(); ++i) {
            if (i == raw.size() || IsLineBreak(raw[i])) {
                std::u16string line = NormalLine(WithoutMarkup(raw.substr(from, i - from)));
                if (!line.empty())
                    lines.push_back({std::move(line), whole ? std::u16string(raw) : std::u16string()});
                from = i + 1;
            }
        }
    }
    return lines;
}

// coreutils' white space, between a fingerprint and its name.
bool IsWhite(char16_t c)
{
    return c == u' ' || c == u'\t';
}

// A name as coreutils writes it escaped: "\\" a backslash, "\n" a line
// feed, "\r" a carriage return; any other escape makes the line unread.
std::optional<std::u16string> CoreutilsUnescaped(std::u16string_view name)
{
    std::u16string plain;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name[i] != u'\\') {
            plain += name[i];
            continue;
        }
        if (++i == name.size())
            return std::nullopt;
        if (name[i] == u'\\')
            plain += u'\\';
        else if (name[i] == u'n')
            plain += u'\n';
        else if (name[i] == u'r')
            plain += u'\r';
        else
            return std::nullopt;
    }
    return plain;
}

// How a list lays out its lines of fingerprint and name, which coreutils
// keeps from its first such line: two characters between them (" " or
// " *"), or one blank (as `md5 -r` writes). A list that mixes both has
// its other lines unread, so that a name that begins with a blank cannot
// pass for another.
enum class TLayout { Unknown, TwoCharacters, OneBlank };

// The fingerprint and the name of one line as sha256sum -c (and md5sum,
// b2sum...) reads it: "<hex>  <name>", "<hex> *<name>", "<TAG> (<name>) =
// <hex>", each after a backslash when its name is escaped.
std::optional<std::pair<std::u16string, std::u16string>> CoreutilsLine(std::u16string_view line, TLayout& layout)
{
    std::size_t i = 0;
    while (i < line.size() && IsWhite(line[i]))
        ++i;
    const bool escaped = i < line.size() && line[i] == u'\\';
    i += escaped ? 1 : 0;
    const std::u16string_view rest = line.substr(i);
    const auto unescape = [&](std::u16string_view name) -> std::optional<std::u16string> {
        return escaped ? CoreutilsUnescaped(name) : std::optional(std::u16string(name));
    };
    // Tagged: the name runs to the last closing parenthesis.
    const std::size_t open = rest.find(u" (");
    if (open != std::u16string_view::npos && open > 0 && TaggedKind(rest.substr(0, open)) != TDigestKind::Other) {
        const std::size_t close = rest.rfind(u')');
        if (close == std::u16string_view::npos || close < open + 2)
            return std::nullopt;
        std::size_t at = close + 1;
        while (at < rest.size() && IsWhite(rest[at]))
            ++at;
        if (at == rest.size() || rest[at] != u'=')
            return std::nullopt;
        ++at;
        while (at < rest.size() && IsWhite(rest[at]))
            ++at;
        const auto name = unescape(rest.substr(open + 2, close - open - 2));
        if (!name || !IsHashToken(rest.substr(at)))
            return std::nullopt;
        return std::pair(std::u16string(rest.substr(at)), *name);
    }
    std::size_t end = 0;
    while (end < rest.size() && IsHexDigit(rest[end]))
        ++end;
    if (end == rest.size() || !IsWhite(rest[end]) || !IsHashToken(rest.substr(0, end)))
        return std::nullopt;
    std::size_t at = end + 1;
    if (rest.size() - at == 1 || (at < rest.size() && rest[at] != u' ' && rest[at] != u'*')) {
        if (layout == TLayout::TwoCharacters)
            return std::nullopt;
        layout = TLayout::OneBlank;
    } else if (layout != TLayout::OneBlank) {
        layout = TLayout::TwoCharacters;
        ++at;
    }
    const auto name = unescape(rest.substr(std::min(at, rest.size())));
    if (!name || name->empty())
        return std::nullopt;
    return std::pair(std::u16string(rest.substr(0, end)), *name);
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

bool SeveralFingerprints(std::u16string_view text)
{
    const std::vector<TLine> lines = NonEmptyLines(text);
    if (lines.size() != 1)
        return false;
    const std::vector<std::u16string_view> words = Words(lines[0].Normal);
    return words.size() > 1 && std::all_of(words.begin(), words.end(), [](std::u16string_view word) {
        return AllHexDigits(word) && IsDigestLength(word.size());
    });
}

// In a clear-signed message only the signed text counts: from the empty
// line that ends the armour's headers to the signature. What stands before
// or after, or among the headers, was not signed, whoever put it there; a
// message whose headers never end has no signed text.
std::u16string_view SignedPart(std::u16string_view text)
{
    constexpr std::u16string_view Begin = u"-----BEGIN PGP SIGNED MESSAGE-----";
    const std::size_t begin = text.find(Begin);
    if (begin == std::u16string_view::npos || (begin > 0 && !IsLineBreak(text[begin - 1])))
        return text;
    std::size_t at = begin;
    for (;;) {
        const std::size_t next = text.find_first_of(u"\r\n", at);
        if (next == std::u16string_view::npos)
            return {};
        at = next + (text.substr(next, 2) == u"\r\n" ? 2 : 1);
        const std::size_t end = std::min(text.find_first_of(u"\r\n", at), text.size());
        if (NormalLine(text.substr(at, end - at)).empty())
            break;
    }
    const std::size_t signature = text.find(u"-----BEGIN PGP SIGNATURE-----", at);
    return text.substr(at, signature == std::u16string_view::npos ? 0 : signature - at);
}

std::vector<TEntry> ReadEntries(std::u16string_view text)
{
    text = SignedPart(text);
    std::vector<TLine> lines = NonEmptyLines(text);
    // Whole fingerprints side by side are no line naming a file, whatever
    // the blanks between them.
    if (SeveralFingerprints(text))
        return {};
    // A fingerprint broken into groups, or over lines, is one fingerprint;
    // several lines that each hold a whole one are a list.
    if (std::all_of(lines.begin(), lines.end(), [](const TLine& line) { return IsGroupedFingerprint(line.Normal); })) {
        const bool list = lines.size() > 1 && std::all_of(lines.begin(), lines.end(), [](const TLine& line) {
            return AllHexDigits(line.Normal) && IsDigestLength(line.Normal.size());
        });
        if (!list)
            return {};
    }
    std::vector<TEntry> entries;
    TLayout layout = TLayout::Unknown;
    for (const TLine& line : ChecksumLines(std::move(lines))) {
        std::optional<TEntry> entry = CertutilLine(line.Normal);
        if (!entry)
            entry = ReadLine(line.Normal);
        if (!entry)
            continue;
        // The same line as sha256sum -c reads it gives the name exactly.
        const auto exact = line.Raw.empty() ? std::nullopt : CoreutilsLine(line.Raw, layout);
        if (exact && !entry->Name.empty() && SameIgnoringCase(exact->first, entry->Hash))
            entry->ExactName = exact->second;
        entries.push_back(std::move(*entry));
    }
    DropSizeColumn(entries);
    return entries;
}

bool IsHexDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool AllHexDigits(std::u16string_view text)
{
    return std::all_of(text.begin(), text.end(), IsHexDigit);
}

TDigestKind KindOf(const TEntry& entry)
{
    if (entry.Kind != TDigestKind::Untold)
        return entry.Kind;
    // By its length; 128 digits that say nothing more count as SHA-512,
    // the first kind of that length.
    for (TDigestKind kind : ComputedKinds)
        if (DigitsOf(kind) == entry.Hash.size())
            return kind;
    return TDigestKind::Untold;
}

namespace {

// White space of any kind is one plain space, and none at either end: a
// name copied from a page keeps its meaning when its blanks change.
std::u16string FoldedName(std::u16string_view name)
{
    return NormalLine(name);
}

} // namespace

// Browsers number a copy before the first dot of its extensions.
std::optional<std::u16string> OriginalOfNumbered(std::u16string_view name)
{
    for (std::size_t end = name.find(u'.', 1);; end = name.find(u'.', end + 1)) {
        const std::u16string_view stem = name.substr(0, std::min(end, name.size()));
        std::size_t digits = 0;
        while (digits + 2 < stem.size() && stem[stem.size() - 2 - digits] >= u'0' && stem[stem.size() - 2 - digits] <= u'9')
            ++digits;
        if (!stem.empty() && stem.back() == u')' && digits > 0 && stem[stem.size() - 2 - digits] == u'(') {
            std::u16string_view original = stem.substr(0, stem.size() - 2 - digits);
            if (!original.empty() && original.back() == u' ')
                original.remove_suffix(1);
            if (!original.empty())
                return std::u16string(original) + std::u16string(name.substr(stem.size()));
        }
        if (end >= name.size())
            return std::nullopt;
    }
}

namespace {

// "x (1).iso", "x(1).iso" and "x-1.iso" give "x.iso"; other names, nothing.
std::optional<std::u16string> OriginalOfCopy(std::u16string_view name)
{
    if (auto original = OriginalOfNumbered(name))
        return original;
    const auto dot = name.rfind(u'.');
    const std::u16string_view stem = name.substr(0, dot == std::u16string_view::npos || dot == 0 ? name.size() : dot);
    const std::u16string_view extension = name.substr(stem.size());
    std::size_t digits = 0;
    while (digits < stem.size() && stem[stem.size() - 1 - digits] >= u'0' && stem[stem.size() - 1 - digits] <= u'9')
        ++digits;
    if (digits == 0 || digits > 3 || digits + 2 > stem.size() || stem[stem.size() - 1 - digits] != u'-')
        return std::nullopt;
    return std::u16string(stem.substr(0, stem.size() - 1 - digits)) + std::u16string(extension);
}

// A name that gives no folder, "./" aside.
bool InNoFolder(std::u16string_view name)
{
    while (name.size() > 2 && name[0] == u'.' && (name[1] == u'/' || name[1] == u'\\'))
        name.remove_prefix(2);
    return name.find_first_of(u"/\\") == std::u16string_view::npos;
}

// Of lines that all stand for one file: those of the strongest kind that
// Orvenne computes, which must agree; where none is of such a kind, the
// strongest given, for its reason.
TPick OneOf(const std::vector<const TEntry*>& lines)
{
    const TEntry* strongest = lines[0];
    for (const TEntry* entry : lines)
        if (StrengthOf(KindOf(*entry)) > StrengthOf(KindOf(*strongest)))
            strongest = entry;
    const TDigestKind kind = KindOf(*strongest);
    if (StrengthOf(kind) == 0)
        return {TPick::Picked, *strongest};
    for (const TEntry* entry : lines)
        if (KindOf(*entry) == kind && !SameIgnoringCase(entry->Hash, strongest->Hash))
            return {TPick::Disagree, {}};
    return {TPick::Picked, *strongest};
}

} // namespace

TNameMatch NameMatch(std::u16string_view listed, std::u16string_view chosenName)
{
    const std::u16string name = FoldedName(BaseName(listed));
    const std::u16string chosen = FoldedName(chosenName);
    if (name.empty() || chosen.empty())
        return TNameMatch::No;
    if (name == chosen)
        return TNameMatch::Exact;
    if (SameIgnoringCase(name, chosen))
        return TNameMatch::Folded;
    if (const auto original = OriginalOfCopy(chosen); original && SameIgnoringCase(name, *original))
        return TNameMatch::Copy;
    return TNameMatch::No;
}

TPick PickEntry(const std::vector<TEntry>& entries, std::u16string_view chosenName)
{
    if (entries.empty())
        return {TPick::NoLine, {}};
    // The lines that name this file, the closest names first: the exact
    // name, then letter case aside, then the name of the browser's copy;
    // and a name given alone (or after "./") before the same name in a
    // folder, which is another file of the same name.
    if (!chosenName.empty()) {
        for (bool anyFolder : {false, true})
            for (TNameMatch level : {TNameMatch::Exact, TNameMatch::Folded, TNameMatch::Copy}) {
                std::vector<const TEntry*> named;
                for (const auto& entry : entries)
                    if ((anyFolder || InNoFolder(entry.Name)) && NameMatch(entry.Name, chosenName) == level)
                        named.push_back(&entry);
                if (!named.empty())
                    return OneOf(named);
            }
    }
    // One line says what it says, whatever it names.
    if (entries.size() == 1)
        return {TPick::Picked, entries[0]};
    // Lines that name files, none of them this one.
    if (std::any_of(entries.begin(), entries.end(), [](const TEntry& entry) { return !entry.Name.empty(); }))
        return {TPick::NoLine, {}};
    // A download page's block names no file: it is all for this one.
    std::vector<const TEntry*> all;
    for (const auto& entry : entries)
        all.push_back(&entry);
    const TPick pick = OneOf(all);
    return pick.Status == TPick::Disagree ? TPick{TPick::NoLine, {}} : pick;
}

std::u16string_view BaseName(std::u16string_view path)
{
    // Lists made on Windows name files with backslashes.
    const auto slash = path.find_last_of(u"/\\");
    return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

std::u16string FingerprintInGroups(std::u16string_view text)
{
    if (!AllHexDigits(text) || !IsDigestLength(text.size()))
        return {};
    std::u16string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), FoldCase);
    return InGroupsOfFour(lower, 8);
}

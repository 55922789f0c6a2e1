#include "beside.h"

#include "drop.h"
#include "messages.h"
#include "side_file.h"
#include "signature.h"
#include "text.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <cctype>

namespace {

enum class TTextRead { Text, NotText, Unreadable, Stalled };

// At most a list's largest size and one byte more, which tells a list
// from a larger file without reading the rest.
TTextRead ReadSmallText(const std::filesystem::path& path, std::u16string& text, std::string* read = nullptr,
                        TLinks links = TLinks::NotFollowed)
{
    TSideFile file = ReadSideFile(BytesOf(path), LargestChecksumFile, links);
    switch (file.Outcome) {
    case TSideRead::Read:
        break;
    case TSideRead::TooLarge:
        return TTextRead::NotText;
    case TSideRead::Stalled:
        return TTextRead::Stalled;
    case TSideRead::Absent:
    case TSideRead::NotAFile:
    case TSideRead::Unreadable:
        return TTextRead::Unreadable;
    }
    if (file.Bytes.find('\0') != std::string::npos)
        return TTextRead::NotText;
    text = FromUtf8(file.Bytes);
    if (!text.empty() && text[0] == u'\ufeff')
        text.erase(0, 1);
    if (read)
        *read = std::move(file.Bytes);
    return TTextRead::Text;
}


// The names a list may have had on its server, before a browser saved it:
// browsers add ".txt" to a plain text, and " (1)" to a second copy.
std::vector<std::string> NamesOnItsServer(const std::string& name)
{
    std::vector<std::string> names = {name};
    const auto add = [&](std::string other) {
        if (!other.empty() && std::find(names.begin(), names.end(), other) == names.end())
            names.push_back(std::move(other));
    };
    for (std::size_t i = 0; i < names.size() && i < 4; ++i) {
        const std::string current = names[i];
        std::string lower = current;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return char(std::tolower((unsigned char)c)); });
        if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".txt") == 0)
            add(current.substr(0, current.size() - 4));
        // "x (1)", "x(1)", "x (1).txt": the copy's mark taken out.
        const std::size_t open = current.rfind('(');
        const std::size_t close = current.find(')', open == std::string::npos ? 0 : open);
        if (open != std::string::npos && close != std::string::npos && close > open + 1 &&
            std::all_of(current.begin() + std::ptrdiff_t(open) + 1, current.begin() + std::ptrdiff_t(close),
                        [](char c) { return c >= '0' && c <= '9'; })) {
            const std::size_t from = open > 0 && current[open - 1] == ' ' ? open - 1 : open;
            add(current.substr(0, from) + current.substr(close + 1));
        }
    }
    return names;
}

// What one signature file beside the list at `path` says of it: detached,
// over the list's bytes; clear-signed, a copy of the list that must give
// the same lines; of another system, unchecked. None for a clear-signed
// copy changed since it was signed: that copy's fault, not the list's,
// which it says itself as the list it is.
std::optional<TSignature> OneListSignature(const std::filesystem::path& signaturePath, const std::string& signatureBytes,
                            const std::string& bytes)
{
    TSignature signature;
    const std::string name = BytesOf(signaturePath.filename());
    const TSignatureForm form = SignatureFormOf(signatureBytes, name);
    switch (form) {
    case TSignatureForm::Detached:
        signature = CheckDetached(bytes, signatureBytes);
        break;
    case TSignatureForm::ClearSigned: {
        std::string signedText;
        signature = CheckClearSigned(signatureBytes, &signedText);
        if (signature.State == TSignatureState::Bad)
            return std::nullopt;
        // The list beside it is the author's only if it gives what was signed.
        if (signature.State != TSignatureState::Unusable && signature.State != TSignatureState::Unchecked &&
            ReadEntries(FromUtf8(signedText)) != ReadEntries(FromUtf8(bytes)))
            signature.State = TSignatureState::Bad;
        break;
    }
    default:
        signature = UncheckedSignature(form);
        break;
    }
    signature.File = FromUtf8(name);
    return signature;
}

// The signature of the list at `path`, whose bytes Orvenne read: inside
// it (clear-signed), or beside it, under any name its publisher gives one
// ("L.sign", "L.gpg", "L.asc", "L.sig", for the list's name before a
// browser changed it too). For a clear-signed list that gpgv could read,
// `text` becomes what gpgv says was signed: only those lines count.
TSignature ListSignature(const std::filesystem::path& path, const std::string& bytes, std::u16string& text)
{
    TSignature signature;
    if (ClearSigned(bytes)) {
        std::string signedText;
        signature = CheckClearSigned(bytes, &signedText);
        signature.File = FromUtf8(BytesOf(path.filename()));
        if (signature.State != TSignatureState::Unusable && signature.State != TSignatureState::Unchecked)
            text = FromUtf8(signedText);
        return signature;
    }
    // The signatures named after the list itself first; only where none
    // is, those named after a name it had on its server. A signature the
    // list does not match is another list's (last release's, beside this
    // one's browser copy), never evidence that this one was changed; and a
    // clear-signed copy changed since it was signed speaks of itself, a
    // list of its own.
    std::vector<std::string> tried;
    const std::vector<std::string> names = NamesOnItsServer(BytesOf(path.filename()));
    for (std::size_t n = 0; n < names.size(); ++n) {
        if (n == 1 && signature.State != TSignatureState::None)
            break;
        for (std::string_view ending : SignatureEndings) {
            const std::filesystem::path beside = path.parent_path() / NativePath(names[n] + std::string(ending));
            const std::string besideBytes = BytesOf(beside);
            if (std::find(tried.begin(), tried.end(), besideBytes) != tried.end())
                continue;
            tried.push_back(besideBytes);
            const TSideFile file = ReadSideFile(besideBytes, LargestSignature);
            TSignature one;
            if (file.Outcome == TSideRead::Stalled) {
                one.State = TSignatureState::Unusable;
                one.NoAnswer = TNoAnswer::File;
                one.File = FromUtf8(BytesOf(beside.filename()));
            } else if (file.Outcome == TSideRead::Read) {
                const std::optional<TSignature> read = OneListSignature(beside, file.Bytes, bytes);
                if (!read || (n > 0 && read->State == TSignatureState::Bad))
                    continue;
                one = *read;
            } else {
                continue;
            }
            if (SpeaksOver(one, signature))
                signature = one;
        }
    }
    return signature;
}

struct TCandidate {
    std::filesystem::path Path;
    std::string Name;
    bool Own = false; // named after the file: "x.iso.sha256" for "x.iso"
};

// The regular files beside `file` named as checksum files are, its own first.
std::vector<TCandidate> Candidates(const std::filesystem::path& file, std::u16string_view chosen)
{
    std::vector<TCandidate> candidates;
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
    std::error_code error;
    std::filesystem::directory_iterator entry(folder, std::filesystem::directory_options::skip_permission_denied,
                                              error);
    for (; !error && entry != std::filesystem::directory_iterator(); entry.increment(error)) {
        std::string name = BytesOf(entry->path().filename());
        if (!ListKindOfName(name))
            continue;
        // A link may lead anywhere: only what lies here is read.
        std::error_code type;
        if (entry->is_symlink(type) || !entry->is_regular_file(type))
            continue;
        const std::u16string wide = FromUtf8(name);
        const auto dot = wide.rfind(u'.');
        const bool own = dot != std::u16string::npos && NameMatch(wide.substr(0, dot), chosen) != TNameMatch::No;
        candidates.push_back({entry->path(), std::move(name), own});
    }
    std::sort(candidates.begin(), candidates.end(), [](const TCandidate& a, const TCandidate& b) {
        return a.Own != b.Own ? a.Own : a.Name < b.Name;
    });
    if (candidates.size() > MostCandidates)
        candidates.resize(MostCandidates);
    return candidates;
}

// The lines of a candidate's text that stand for the file called `chosen`,
// each a whole fingerprint of a kind Orvenne computes.
std::vector<TEntry> LinesFor(const std::u16string& text, const TCandidate& candidate, const std::u16string& chosen)
{
    std::vector<TEntry> entries = ReadEntries(text);
    // "x.iso.sha256" often holds the fingerprint alone.
    if (entries.empty() && candidate.Own)
        entries.push_back({RemoveBlanks(text), {}, TDigestKind::Untold, {}});
    const TDigestKind named = ListKindOfName(candidate.Name).value_or(TDigestKind::Untold);
    std::vector<TEntry> lines;
    for (TEntry& entry : entries) {
        if (entry.Name.empty() && candidate.Own)
            entry.Name = chosen;
        if (NameMatch(entry.Name, chosen) == TNameMatch::No)
            continue;
        if (entry.Kind == TDigestKind::Untold && DigitsOf(named) == entry.Hash.size())
            entry.Kind = named;
        if (AllHexDigits(entry.Hash) && DigitsOf(KindOf(entry)) == entry.Hash.size())
            lines.push_back(std::move(entry));
    }
    return lines;
}

} // namespace

bool ListOrItsSignature(std::u16string_view name, std::u16string_view list)
{
    const auto signs = [](std::u16string_view signature, std::u16string_view signed_) {
        for (std::string_view bytes : SignatureEndings) {
            const std::u16string ending = FromUtf8(bytes);
            if (signature.size() == signed_.size() + ending.size() &&
                SameIgnoringCase(signature.substr(0, signed_.size()), signed_) &&
                SameIgnoringCase(signature.substr(signed_.size()), ending))
                return true;
        }
        return false;
    };
    return SameIgnoringCase(name, list) || signs(name, list) || signs(list, name);
}

std::optional<TFound> FindBeside(const std::string& path)
{
    const std::filesystem::path file = NativePath(path);
    const std::u16string chosen = FromUtf8(BytesOf(file.filename()));
    if (chosen.empty())
        return std::nullopt;

    // Every line, of every candidate, that stands for this file, and the
    // signature of each candidate that gives one.
    std::vector<TEntry> lines;
    std::vector<std::u16string> sources;
    std::vector<TSignature> signatures;
    bool anySigned = false;
    // A list whose signature says it was changed since, or was made by a
    // revoked key: its warning is never hidden behind another list.
    const auto Broken = [](const TSignature& signature) {
        return signature.State == TSignatureState::Bad || signature.State == TSignatureState::Revoked;
    };
    bool anyBroken = false;
    for (const TCandidate& candidate : Candidates(file, chosen)) {
        std::u16string text;
        std::string bytes;
        if (ReadSmallText(candidate.Path, text, &bytes) != TTextRead::Text)
            continue;
        std::vector<TEntry> mine = LinesFor(text, candidate, chosen);
        // Its signature, where it names the file: gpgv takes time. A
        // clear-signed list then gives only the lines that were signed.
        if (mine.empty())
            continue;
        const TSignature signature = ListSignature(candidate.Path, bytes, text);
        if (ClearSigned(bytes))
            mine = LinesFor(text, candidate, chosen);
        anySigned = anySigned || (!mine.empty() && ProvesAuthor(signature));
        anyBroken = anyBroken || (!mine.empty() && Broken(signature));
        for (TEntry& entry : mine) {
            lines.push_back(std::move(entry));
            sources.push_back(FromUtf8(candidate.Name));
            signatures.push_back(signature);
        }
    }
    // The lines of a list whose signature is broken, where there is one;
    // else of the lists that a key that counts signed, where there are
    // any: no unsigned list speaks over them.
    const auto linesOf = [&](const auto& keep) {
        std::vector<TEntry> kept;
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (keep(i))
                kept.push_back(lines[i]);
        return kept;
    };
    const auto speaks = [&](std::size_t i) {
        return anyBroken ? Broken(signatures[i]) : anySigned ? ProvesAuthor(signatures[i]) : true;
    };
    const TPick pick = PickEntry(linesOf(speaks), chosen);
    if (lines.empty() || pick.Status == TPick::NoLine)
        return std::nullopt;
    TFound found{pick.Status, pick.Entry, {}, {}, {}};
    if (pick.Status != TPick::Picked)
        return found;
    // The line picked, in a list that speaks: another list may give the
    // very same line, and say nothing of its own signature.
    std::size_t at = 0;
    while (!(speaks(at) && lines[at] == pick.Entry))
        ++at;
    found.Source = sources[at];
    found.Signature = signatures[at];
    // Each other list, by the line it gives the file.
    std::vector<std::u16string> heard = {found.Source};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (std::find(heard.begin(), heard.end(), sources[i]) != heard.end())
            continue;
        heard.push_back(sources[i]);
        const TPick its = PickEntry(linesOf([&](std::size_t j) { return sources[j] == sources[i]; }), chosen);
        if (its.Status == TPick::Picked)
            found.Others.push_back({its.Entry, sources[i], ProvesAuthor(signatures[i])});
    }
    return found;
}

namespace {

// The path a detached signature at `path` signs, by its name: what the
// name is without one of SignatureEndings; none for any other file, a
// clear-signed list named so (Node's SHASUMS256.txt.asc) or a key among
// them.
std::optional<std::filesystem::path> SignedBy(const std::filesystem::path& path)
{
    const std::string name = BytesOf(path.filename());
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](char c) { return char(std::tolower((unsigned char)c)); });
    const auto ending = std::find_if(std::begin(SignatureEndings), std::end(SignatureEndings), [&](std::string_view end) {
        return lower.size() > end.size() && lower.compare(lower.size() - end.size(), end.size(), end) == 0;
    });
    if (ending == std::end(SignatureEndings))
        return std::nullopt;
    const TSideFile file = ReadSideFile(BytesOf(path), LargestSignature, TLinks::Followed);
    if (file.Outcome != TSideRead::Read || file.Bytes.empty())
        return std::nullopt;
    // Unarmoured, an OpenPGP signature's first packet is one (tag 2), in
    // either packet format: a key's is not.
    const auto first = (unsigned char)file.Bytes[0];
    const bool binary = (first & 0x80) != 0;
    const bool signature = (first & 0x40) != 0 ? (first & 0x3f) == 2 : ((first >> 2) & 0x0f) == 2;
    const TSignatureForm form = SignatureFormOf(file.Bytes, name);
    if (form == TSignatureForm::ClearSigned || form == TSignatureForm::Unknown || (binary && !signature))
        return std::nullopt;
    return path.parent_path() / NativePath(name.substr(0, name.size() - ending->size()));
}

} // namespace

THandedList ReadHandedList(const std::string& path)
{
    THandedList list;
    list.Path = path;
    const std::filesystem::path native = NativePath(path);
    // What is no regular file is no list: the read says what it is.
    std::error_code error;
    if (!std::filesystem::is_regular_file(native, error))
        return list;
    // A signature handed over, as gpg's users and the file manager hand
    // it, checks what it signs: never fingerprinted as a download, nor
    // taken for a list.
    if (const auto signs = SignedBy(native)) {
        if (std::filesystem::is_regular_file(*signs, error))
            list.Signs = BytesOf(*signs);
        else
            list.Refusal = TMessage{TAnswer::Refused,
                                    Filled(SignatureWithoutItsFile, {{u"name", Quoted(FromUtf8(BytesOf(native.filename())))},
                                                                     {u"signed", Quoted(FromUtf8(BytesOf(signs->filename())))}}),
                                    true};
        return list;
    }
    std::string bytes;
    const auto named = ListKindOfName(path);
    const std::u16string name = Quoted(FromUtf8(BytesOf(native.filename())));
    switch (ReadSmallText(native, list.Text, &bytes, TLinks::Followed)) {
    case TTextRead::NotText:
        list.Text.clear();
        return list; // a download named like a list
    case TTextRead::Unreadable:
        // A download: its read says why it cannot be read.
        if (!named)
            return list;
        list.Refusal = TMessage{TAnswer::Refused,
                                Filled(ListUnreadable, {{u"name", name}}), true};
        return list;
    case TTextRead::Stalled:
        if (!named)
            return list;
        list.Refusal = TMessage{TAnswer::Refused, Filled(ListStalled, {{u"name", name}}), true};
        return list;
    case TTextRead::Text:
        break;
    }
    // A key or a signature in armour, whatever its name, is never a list
    // nor a reference: a download, fingerprinted as one.
    const std::size_t armour = bytes.find_first_not_of(" \t\r\n");
    if (armour != std::string::npos && bytes.compare(armour, 15, "-----BEGIN PGP ") == 0 && !ClearSigned(bytes)) {
        list.Text.clear();
        return list;
    }
    // Named as no list, it is one by what it holds: lines that name files.
    if (!named) {
        const std::vector<TEntry> entries = ReadEntries(list.Text);
        if (std::none_of(entries.begin(), entries.end(), [](const TEntry& entry) { return !entry.Name.empty(); })) {
            list.Text.clear();
            return list;
        }
    }
    list.List = true;
    list.Kind = named.value_or(TDigestKind::Untold);
    list.Signature = ListSignature(native, bytes, list.Text);
    list.Release = ReleaseOf(native, list.Text, list.Kind, list.Signature);
    for (const TReleaseFile& file : list.Release.Files)
        list.Present.push_back(file.Path);
    return list;
}

namespace {

// A name as a path inside the list's folder, or none where it leads out:
// absolute, on a drive, or climbing above the folder. `exact`: as
// coreutils reads it, where a backslash is a character of the name but on
// Windows; else as lists made on Windows write it too.
std::optional<std::filesystem::path> Inside(std::u16string_view name, [[maybe_unused]] bool exact = false)
{
    std::u16string slashed(name);
#ifndef _WIN32
    if (!exact)
#endif
        std::replace(slashed.begin(), slashed.end(), u'\\', u'/');
    if (slashed.empty() || slashed[0] == u'/' || (slashed.size() >= 2 && slashed[1] == u':'))
        return std::nullopt;
    const std::filesystem::path relative = NativePath(ToUtf8(slashed)).lexically_normal();
    if (relative.empty() || relative.has_root_name() || relative.has_root_directory() ||
        *relative.begin() == std::filesystem::path(".."))
        return std::nullopt;
    return relative;
}

// `path` lies within `folder`, once every link on the way is followed.
bool Within(const std::filesystem::path& path, const std::filesystem::path& folder)
{
    std::error_code error;
    const std::filesystem::path real = std::filesystem::weakly_canonical(path, error);
    if (error)
        return false;
    const std::filesystem::path relative = real.lexically_relative(folder);
    return !relative.empty() && *relative.begin() != std::filesystem::path("..");
}

// Names as the file system compares them: Windows ignores letter case.
std::string Folded(std::string name)
{
#ifdef _WIN32
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
#endif
    return name;
}

bool RegularFile(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

bool Exists(const std::filesystem::path& path)
{
    std::error_code error;
    return std::filesystem::symlink_status(path, error).type() != std::filesystem::file_type::not_found && !error;
}

} // namespace

TRelease ReleaseOf(const std::filesystem::path& list, std::u16string_view text, TDigestKind named,
                   const TSignature& signature)
{
    TRelease release;
    release.List = FromUtf8(BytesOf(list.filename()));
    release.Signature = signature;
    const std::filesystem::path folder = list.has_parent_path() ? list.parent_path() : std::filesystem::path(".");
    std::error_code error;
    const std::filesystem::path realFolder = std::filesystem::weakly_canonical(folder, error);
    const bool unresolved = bool(error);

    // Each name once, in the list's order, with its valid lines: a name as
    // coreutils reads it, where it does, and as people read it.
    struct TName {
        std::u16string Exact;
        std::u16string Read;
        std::vector<TEntry> Lines;
    };
    std::vector<TName> names;
    std::unordered_map<std::u16string, std::size_t> at;
    for (TEntry entry : ReadEntries(text)) {
        if (entry.Name.empty() || ListOrItsSignature(BaseName(entry.Name), release.List))
            continue;
        if (entry.Kind == TDigestKind::Untold && IsComputed(named) && DigitsOf(named) == entry.Hash.size())
            entry.Kind = named;
        if (!AllHexDigits(entry.Hash) || !IsComputed(KindOf(entry)) || DigitsOf(KindOf(entry)) != entry.Hash.size())
            continue;
        const auto [place, added] = at.try_emplace(entry.ExactName + u'\0' + entry.Name, names.size());
        if (added)
            names.push_back({entry.ExactName, entry.Name, {entry}});
        else
            names[place->second].Lines.push_back(entry);
    }

    // What lies in the folder itself, listed once: a list of a hundred
    // thousand names, most of them elsewhere, is not a hundred thousand
    // questions to the file system.
    std::unordered_set<std::string> here;
    std::error_code listing;
    for (std::filesystem::directory_iterator entry(folder, listing), end; !listing && entry != end;
         entry.increment(listing))
        here.insert(Folded(BytesOf(entry->path().filename())));
    const auto there = [&](const std::filesystem::path& relative) {
        return relative.has_parent_path() ? Exists(folder / relative) : here.count(Folded(BytesOf(relative))) > 0;
    };
    // Lines by the file they name: "x.iso" and "./x.iso" are one file,
    // whose lines must all agree.
    struct TNamed {
        std::string Path;
        std::u16string Name; // as the list first names it
        std::vector<TEntry> Lines;
    };
    std::vector<TNamed> present;
    std::unordered_map<std::string, std::size_t> presentAt;
    for (const auto& [exact, read, lines] : names) {
        // The file sha256sum -c would read, where it is here: a name that
        // begins with a blank, or holds a backslash, is that file's.
        const auto exactly = exact.empty() ? std::nullopt : Inside(exact, true);
        const bool asRead = !exactly || !there(*exactly);
        const std::u16string& name = asRead ? read : exact;
        const auto relative = asRead ? Inside(read) : exactly;
        if (!relative || unresolved) {
            release.Refused.push_back(name);
            continue;
        }
        std::filesystem::path inside = *relative;
        // Made elsewhere, a list may keep the folders it was made in.
        if (asRead && !there(inside) && inside.has_parent_path())
            inside = inside.filename();
        const std::filesystem::path path = folder / inside;
        if (!there(inside)) {
            ++release.Absent;
            continue;
        }
        if (!Within(path, realFolder)) {
            release.Refused.push_back(name);
            continue;
        }
        if (!RegularFile(path)) {
            ++release.Absent;
            continue;
        }
        const auto [place, added] = presentAt.try_emplace(Folded(BytesOf(path)), present.size());
        if (added)
            present.push_back({BytesOf(path), name, lines});
        else
            present[place->second].Lines.insert(present[place->second].Lines.end(), lines.begin(), lines.end());
    }
    for (const auto& [bytes, name, lines] : present) {
        // The strongest kind the list gives the file; its lines must agree.
        const auto strongest = std::max_element(lines.begin(), lines.end(), [](const TEntry& a, const TEntry& b) {
            return StrengthOf(KindOf(a)) < StrengthOf(KindOf(b));
        });
        TReleaseFile file{bytes, name, *strongest, 0, false};
        for (const TEntry& line : lines)
            if (KindOf(line) == KindOf(*strongest) && !SameIgnoringCase(line.Hash, strongest->Hash))
                file.Disagree = true;
        file.Kinds = strongest->Kind == TDigestKind::Untold ? KindsOfDigits(strongest->Hash.size())
                                                            : Bit(KindOf(*strongest));
        release.Files.push_back(std::move(file));
    }
    return release;
}

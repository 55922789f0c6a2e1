#include "check.h"

#include "given_path.h"
#include "messages.h"
#include "text.h"

#include <algorithm>
#include <iterator>
#include <ostream>

namespace {

// Every kind computed, as a sentence names them: "MD5, SHA-1, SHA-256,
// SHA-512 ou BLAKE2b".
std::u16string EveryKindName()
{
    std::u16string said;
    for (std::size_t i = 0; i < DigestKinds.size(); ++i) {
        if (i > 0)
            said += i + 1 == DigestKinds.size() ? u" ou " : u", ";
        said += DigestKinds[i].Name;
    }
    return said;
}

// Each length a fingerprint has, with the kinds that have it: "32 (MD5),
// 40 (SHA-1), 64 (SHA-256) ou 128 (SHA-512, BLAKE2b)".
std::u16string EveryLength()
{
    std::vector<std::pair<std::size_t, std::u16string>> lengths;
    for (const TDigestInfo& info : DigestKinds) {
        const auto same = std::find_if(lengths.begin(), lengths.end(),
                                       [&](const auto& length) { return length.first == 2 * info.Size; });
        if (same == lengths.end())
            lengths.push_back({2 * info.Size, std::u16string(info.Name)});
        else
            same->second += u", " + std::u16string(info.Name);
    }
    std::sort(lengths.begin(), lengths.end());
    std::u16string said;
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        if (i > 0)
            said += i + 1 == lengths.size() ? u" ou " : u", ";
        said += Number(lengths[i].first) + u" (" + lengths[i].second + u")";
    }
    return said;
}

// Where two fingerprints of one length part, for eyes that compare them:
// the first digit that differs, and each one's beginning up to the end of
// that digit's group of four.
std::u16string WhereTheyDiffer(std::u16string_view file, std::u16string_view given)
{
    std::size_t at = 0;
    while (at < file.size() && at < given.size() && FoldCase(file[at]) == FoldCase(given[at]))
        ++at;
    if (at >= file.size() || file.size() != given.size())
        return {};
    const std::size_t shown = std::min(file.size(), (at / 4 + 1) * 4);
    const auto beginning = [shown](std::u16string_view digits) {
        std::u16string lower(digits.substr(0, shown));
        std::transform(lower.begin(), lower.end(), lower.begin(), FoldCase);
        return InGroupsOfFour(lower);
    };
    // One sentence for the first digit, another for the others: « 1er », « 2e ».
    const std::u16string where =
        at == 0 ? Filled(DifferFromTheFirstDigit, {{u"file", beginning(file)}, {u"given", beginning(given)}})
                : Filled(DifferFromDigit,
                         {{u"n", Number(at + 1)}, {u"file", beginning(file)}, {u"given", beginning(given)}});
    return u"\n" + where;
}

// The closing line of a reason: paste the right one, of the kind in hand.
std::u16string PasteTheRightOne(TDigestKind kind)
{
    const std::u16string name = KindName(kind);
    return u"\n" + Filled(PasteTheKind, {{u"kind", name.empty() ? EveryKindName() : name}});
}

// "DF9B 9C49 … 6294 BE9B": enough of a key Orvenne ships, named after its
// publisher, to say which it is. Any other key's whole fingerprint: its
// user id, anyone's to write, may have been cut.
std::u16string KeyShown(const std::string& fingerprint)
{
    const std::u16string grouped = GroupedFingerprint(fingerprint);
    const bool shipped = std::any_of(PublisherKeys().begin(), PublisherKeys().end(),
                                     [&](const TPublisherKey& key) { return key.Fingerprint == fingerprint; });
    if (!shipped || grouped.size() <= 24)
        return grouped;
    return grouped.substr(0, 9) + u" … " + grouped.substr(grouped.size() - 9);
}


// "A (clé …)", or "A (clé …), B (clé …) et C (clé …)"; with `keys`
// false, the names alone.
std::u16string Signers(const TSignature& signature, bool keys)
{
    std::u16string said;
    const std::size_t count = signature.Signers.size();
    for (std::size_t i = 0; i < count; ++i) {
        const auto& [signer, fingerprint] = signature.Signers[i];
        if (i > 0)
            said += i + 1 == count ? u" et " : u", ";
        const std::u16string name = signer.empty() ? std::u16string(SomeKey) : signer;
        said += keys ? Filled(SignerWithKey, {{u"signer", name}, {u"key", KeyShown(fingerprint)}}) : name;
    }
    return said;
}

// A signature that says no more than its absence would: what it is, for
// the second line of a verdict; none for one that proves the author.
std::u16string SignatureLine(TSigned what, const TSignature& signature)
{
    const std::u16string named = Quoted(signature.File);
    const std::u16string expiry = signature.Expired ? FrenchDate(signature.Expired) : std::u16string();
    const std::u16string signer = signature.Signer.empty() ? std::u16string(SomeKey) : signature.Signer;
    switch (signature.State) {
    case TSignatureState::Good: {
        std::u16string line =
            signature.Signers.size() > 1
                ? Filled(SignedBySeveral.For(what.Thing), {{u"signers", Signers(signature, true)}})
                : Filled(SignedByOne.For(what.Thing), {{u"signer", signer},
                                                       {u"key", KeyShown(signature.Fingerprint)},
                                                       {u"date", FrenchDate(signature.Created)}});
        if (signature.Others == 1)
            line += u" " + std::u16string(OneOther.For(what.Thing));
        else if (signature.Others > 1)
            line += u" " + Filled(SeveralOthers.For(what.Thing), {{u"count", Number(signature.Others)}});
        return line;
    }
    case TSignatureState::ExpiredKey:
        return Filled((signature.Expired ? SignedByExpiredKey : SignedByExpiredKeyUndated).For(what.Thing),
                      {{u"signer", signer}, {u"date", FrenchDate(signature.Created)}, {u"expiry", expiry}});
    case TSignatureState::ExpiredSignature:
        return Filled((signature.Expired ? SignatureExpired : SignatureExpiredUndated).For(what.Thing),
                      {{u"signature", named}, {u"expiry", expiry}});
    case TSignatureState::WeakDigest:
        return Filled(SignatureWeak.For(what.Thing), {{u"signature", named}});
    case TSignatureState::TextMode:
        return Filled(SignatureTextMode.For(what.Thing), {{u"signature", named}});
    case TSignatureState::OtherDownload:
        return Filled(SignatureOfAnotherDownload, {{u"signature", named}, {u"name", Quoted(what.Name)}});
    case TSignatureState::Future:
        return Filled(SignatureFromTheFuture.For(what.Thing),
                      {{u"signature", named}, {u"day", FrenchDay(signature.Created)}});
    case TSignatureState::UnknownKey:
        return signature.KeyIdOnly
                   ? Filled(UnknownKeyId.For(what.Thing), {{u"key", GroupedFingerprint(signature.Fingerprint)}})
                   : Filled(UnknownKeyFingerprint.For(what.Thing),
                            {{u"key", GroupedFingerprint(signature.Fingerprint)}});
    case TSignatureState::OtherSystem:
        return Filled(OtherSystem.For(what.Thing), {{u"system", signature.System}, {u"signature", named}});
    case TSignatureState::Unchecked:
        return Filled(NoGpgv.For(what.Thing), {{u"signature", named}});
    case TSignatureState::Unusable: {
        const TSaid& said = signature.NoAnswer == TNoAnswer::File     ? SignatureFileStalled
                            : signature.NoAnswer == TNoAnswer::Gpgv   ? GpgvLate
                            : signature.Unread == TUnread::TooLarge   ? SignatureTooLarge
                            : signature.Unread == TUnread::NotAFile   ? SignatureNotAFile
                            : signature.Unread == TUnread::Unreadable ? SignatureUnreadable
                                                                      : Unusable;
        return Filled(said.For(what.Thing), {{u"signature", named}});
    }
    case TSignatureState::None:
        return what.Thing == TSigned::List ? std::u16string(UnsignedList) : std::u16string();
    case TSignatureState::Bad:
    case TSignatureState::Revoked:
        break;
    }
    return {};
}

// In place of any verdict: what was signed was changed since, or its key
// was revoked.
std::optional<TMessage> SignatureWarning(TSigned what, const TSignature& signature)
{
    const std::u16string named = Quoted(what.Name);
    const std::u16string file = Quoted(signature.File);
    const std::u16string signer = signature.Signer.empty() ? std::u16string(SomeKey) : signature.Signer;
    const std::initializer_list<TPlaceholder> values = {{u"name", named}, {u"signature", file}, {u"signer", signer}};
    if (signature.State == TSignatureState::Bad)
        return TMessage{TAnswer::BadSignature, Filled(ChangedSinceSigned.For(what.Thing), values), true,
                        Filled(ChangedSinceSignedSummary.For(what.Thing), values)};
    if (signature.State == TSignatureState::Revoked)
        return TMessage{TAnswer::RevokedKey, Filled(RevokedKey.For(what.Thing), values), true,
                        Filled(RevokedKeySummary.For(what.Thing), values)};
    return std::nullopt;
}

// What a signature adds to a verdict on a fingerprint: a line that says
// who signed, or that nobody signed the list; in place of the verdict,
// the warning that what was signed was changed since, or that its key was
// revoked. Never "from the author" for MD5 or SHA-1.
TMessage WithSignature(TMessage message, TSigned what, const TSignature& signature, TDigestKind kind)
{
    if (message.Answer != TAnswer::Match && message.Answer != TAnswer::Modified)
        return message;
    if (auto warning = SignatureWarning(what, signature))
        return *warning;
    const bool file = what.Thing == TSigned::File;
    const bool list = what.Thing == TSigned::List;
    if (message.Answer == TAnswer::Match && list)
        message.Summary = ConformToList;
    // A download with no signature of its own is the rule; a list's is worth saying.
    if (signature.State == TSignatureState::None && !list)
        return message;
    std::u16string line = SignatureLine(what, signature);
    if (ProvesAuthor(signature)) {
        // The author's own file: a fingerprint that differs is another
        // file's (another version's, most likely), not evidence of a change.
        if (file && message.Answer == TAnswer::Modified)
            return {TAnswer::OtherFile,
                    Filled(OtherVersionSigned, {{u"name", Quoted(what.Name)}, {u"signature", line}}) +
                        PasteTheRightOne(kind),
                    true};
        if (message.Answer == TAnswer::Match && (file || !Collides(kind)))
            message.Summary += Filled(SignedSummary.For(what.Thing), {{u"signers", Signers(signature, false)}});
    } else if (list && signature.State == TSignatureState::None && message.Answer == TAnswer::Match) {
        message.Summary += UnsignedListSummary;
    } else if (list && signature.State == TSignatureState::UnknownKey && message.Answer == TAnswer::Match) {
        message.Summary += UnknownKeyListSummary;
    }
    // However the list was signed, MD5 and SHA-1 prove no more than a whole download.
    if (!file && message.Answer == TAnswer::Match && signature.State != TSignatureState::None &&
        Collides(kind))
        line += u" " + Filled(WeakKindProvesLess, {{u"kind", KindName(kind)}});
    message.Text += u"\n" + line;
    return message;
}

// The verdict a download's own signature gives alone, with no fingerprint
// to compare: « installer » only on a good signature by a key that counts.
TMessage SignatureAlone(std::u16string_view name, const TSignature& signature)
{
    const TSigned what{TSigned::File, name};
    if (auto warning = SignatureWarning(what, signature)) {
        warning->SummaryIsResult = true;
        return *warning;
    }
    if (ProvesAuthor(signature))
        return {TAnswer::Match, CanInstall + (u"\n" + SignatureLine(what, signature)), false,
                Filled(FileSignedSummary, {{u"signers", Signers(signature, false)}}), true};
    return {TAnswer::UnprovenSignature,
            SignatureLine(what, signature) + u"\n" + PasteToCheckTheFile,
            true};
}

// What a Windows program's own signature adds: who published it, as
// Windows knows them, or that nobody signed it; in place of the verdict,
// the warning that it was changed since it was signed, or that Windows
// refuses its certificate.
std::optional<TMessage> ProgramWarning(std::u16string_view name, const TSignature& signature)
{
    const std::u16string named = Quoted(name);
    const std::u16string signer = signature.Signer.empty() ? std::u16string(SomePublisher) : signature.Signer;
    if (signature.State == TSignatureState::Bad)
        return TMessage{TAnswer::BadSignature, Filled(ProgramChangedSinceSigned, {{u"name", named}}), true,
                        ProgramChangedSummary};
    if (signature.State == TSignatureState::Revoked)
        return TMessage{TAnswer::RevokedKey, Filled(ProgramRevoked, {{u"name", named}, {u"signer", signer}}), true,
                        ProgramRevokedSummary};
    return std::nullopt;
}

TMessage WithProgramSignature(TMessage message, std::u16string_view name, const TSignature& signature)
{
    if (auto warning = ProgramWarning(name, signature))
        return *warning;
    if (message.Answer != TAnswer::Match && message.Answer != TAnswer::Modified)
        return message;
    const std::u16string named = Quoted(name);
    const std::u16string signer = signature.Signer.empty() ? std::u16string(SomePublisher) : signature.Signer;
    std::u16string line;
    switch (signature.State) {
    case TSignatureState::Bad:
    case TSignatureState::Revoked:
        break;
    case TSignatureState::Good:
        // Windows leaves parts of a signed program out of what it signs: a
        // fingerprint that differs may be another version's, or a program
        // padded since; not evidence enough either way.
        if (message.Answer == TAnswer::Modified) {
            line = Filled(ProgramSignedAnyway, {{u"signer", signer}});
            break;
        }
        line = Filled(ProgramSigned, {{u"signer", signer}});
        message.Summary += Filled(ProgramSignedFact, {{u"signer", signer}});
        break;
    case TSignatureState::ExpiredKey:
        line = Filled(ProgramCertificateExpired, {{u"signer", signer}});
        break;
    case TSignatureState::UnknownKey:
        line = Filled(ProgramCertificateUnknown, {{u"signer", Quoted(signer)}});
        break;
    case TSignatureState::None:
        line = ProgramUnsigned;
        break;
    case TSignatureState::Unchecked:
    case TSignatureState::Unusable:
    case TSignatureState::ExpiredSignature:
    case TSignatureState::WeakDigest:
    case TSignatureState::TextMode:
    case TSignatureState::OtherDownload:
    case TSignatureState::Future:
    case TSignatureState::OtherSystem:
        line = ProgramUnchecked;
        break;
    }
    message.Text += u"\n" + line;
    return message;
}

// A program opened alone: Windows' word on its signature is a verdict
// when it trusts the signature, or when the program was changed since.
std::optional<TMessage> ProgramAlone(std::u16string_view name, const TSignature& signature)
{
    if (auto warning = ProgramWarning(name, signature)) {
        warning->SummaryIsResult = true;
        return warning;
    }
    if (signature.State != TSignatureState::Good)
        return std::nullopt;
    const std::u16string signer = signature.Signer.empty() ? std::u16string(SomePublisher) : signature.Signer;
    return TMessage{TAnswer::Match, CanInstall + (u"\n" + Filled(ProgramSigned, {{u"signer", signer}})), false,
                    Filled(ProgramSignedSummary, {{u"signer", signer}}), true};
}

// The reference's line with the text compared, and its kind.
TEntry LineOf(const TReference& reference)
{
    TEntry line = reference.Line;
    line.Hash = reference.Text;
    return line;
}

} // namespace

std::ostream& operator<<(std::ostream& out, TAnswer answer)
{
    static constexpr const char* Names[] = {"Match",    "Modified", "OtherKind",  "WrongLength", "NotHex",
                                            "NoLineForFile", "Disagree", "OtherFile", "TooLong", "Unreadable",
                                            "NeedFile", "NeedReference", "Refused", "StaleClipboard",
                                            "PreviousFile", "BadSignature", "RevokedKey", "UnprovenSignature"};
    static_assert(std::size(Names) == std::size_t(TAnswer::UnprovenSignature) + 1);
    return out << Names[std::size_t(answer)];
}

TDigestKinds Needed(const TReference& reference)
{
    if (reference.TooLong || reference.Status != TPick::Picked || reference.Text.empty() ||
        !AllHexDigits(reference.Text))
        return 0;
    const TEntry line = LineOf(reference);
    const TDigestKind kind = KindOf(line);
    if (DigitsOf(kind) != line.Hash.size())
        return 0;
    // Digits that no tag or label names: every kind of their length (128
    // digits: SHA-512 or BLAKE2b).
    return line.Kind == TDigestKind::Untold ? KindsOfDigits(line.Hash.size()) : Bit(kind);
}

TDigestKind ShownKind(const TReference& reference, const TTexts& texts)
{
    const TDigestKinds needed = Needed(reference);
    if (needed == 0)
        return TDigestKind::Md5;
    // Of the kinds the digits may be, the one they match; else the first.
    for (TDigestKind kind : ComputedKinds)
        if (Has(needed, kind) && SameIgnoringCase(reference.Text, texts[kind]))
            return kind;
    return KindOf(LineOf(reference));
}

TMessage Verdict(const TReference& reference, const TTexts& texts, std::u16string_view chosenName,
                 bool unfinishedDownload)
{
    const TEntry line = LineOf(reference);
    const TDigestKind kind = KindOf(line);
    if (reference.TooLong)
        return {TAnswer::TooLong,
                Filled(TextTooLong, {{u"count", Number(LargestReference)}}) + PasteTheRightOne(TDigestKind::Untold),
                true};
    if (reference.Status == TPick::NoLine)
        return {TAnswer::NoLineForFile,
                Filled(NoLineForTheFile, {{u"name", Quoted(chosenName)}}) + PasteTheRightOne(TDigestKind::Untold),
                true};
    if (reference.Status == TPick::Disagree)
        return {TAnswer::Disagree,
                Filled(LinesDisagree, {{u"name", Quoted(chosenName)}}) + PasteTheRightOne(TDigestKind::Untold),
                true};
    const std::u16string& text = reference.Text;
    if (text.empty())
        return {TAnswer::NeedReference, Filled(PasteFirst, {{u"kind", EveryKindName()}}), false};

    std::u16string strangers;
    for (char16_t c : text)
        if (!IsHexDigit(c) && strangers.find(c) == std::u16string::npos && strangers.size() < 3)
            strangers += c;
    if (!strangers.empty()) {
        std::u16string shown;
        for (char16_t c : strangers)
            shown += (shown.empty() ? u"" : u", ") + Quoted(std::u16string(1, c));
        return {TAnswer::NotHex,
                Filled(NotHexDigits, {{u"characters", shown}}) + PasteTheRightOne(kind),
                true};
    }

    if (kind == TDigestKind::Other)
        return {TAnswer::OtherKind,
                Filled(KindNotComputed, {{u"tag", line.Tag}}) + PasteTheRightOne(TDigestKind::Untold),
                true};
    if (const TDigestKinds needed = Needed(reference)) {
        bool computed = false;
        for (TDigestKind kind : ComputedKinds)
            if (Has(needed, kind)) {
                const std::u16string& computedText = texts[kind];
                computed = computed || !computedText.empty();
                if (SameIgnoringCase(text, computedText))
                    return {TAnswer::Match, CanInstall, false,
                            Filled(ConformToKind, {{u"kind", KindName(kind)}})};
            }
        // Never a verdict on a fingerprint that was not computed.
        if (!computed)
            return {TAnswer::Unreadable, CannotRead + (u"\n" + std::u16string(ReadError)), true};
        if (!line.Name.empty() && NameMatch(line.Name, chosenName) == TNameMatch::No)
            return {TAnswer::OtherFile,
                    Filled(AnotherFilesLine, {{u"other", Quoted(BaseName(line.Name))}, {u"name", Quoted(chosenName)}}) +
                        PasteTheRightOne(kind),
                    true};
        if (reference.Several)
            return {TAnswer::NoLineForFile,
                    Filled(SideBySide, {{u"name", Quoted(chosenName)}}) + PasteTheRightOne(TDigestKind::Untold),
                    true};
        std::u16string differ;
        for (TDigestKind kind : ComputedKinds)
            if (Has(needed, kind) && differ.empty() && !texts[kind].empty())
                differ = WhereTheyDiffer(texts[kind], text);
        return {TAnswer::Modified,
                Changed +
                    (unfinishedDownload ? u"\n" + std::u16string(UnfinishedDownload) : std::u16string()) + differ,
                true,
                ChangedSummary};
    }
    if (line.Kind != TDigestKind::Untold)
        return {TAnswer::WrongLength,
                Filled(WrongLengthOfKind, {{u"kind", KindName(kind)},
                                           {u"digits", Number(DigitsOf(kind))},
                                           {u"count", Number(text.size())}}) +
                    u"\n" + CopiedWhole,
                true};
    return {TAnswer::WrongLength,
            Filled(WrongLengthOfAny, {{u"lengths", EveryLength()}, {u"count", Number(text.size())}}) + u"\n" +
                CopiedWhole,
            true};
}

TMessage UnreadableMessage(TFileFailure failure)
{
    return {TAnswer::Unreadable, CannotRead + (u"\n" + UnreadableReason(failure)), true};
}

std::u16string UnreadableReason(TFileFailure failure)
{
    const char16_t* reason = ReadError;
    switch (failure) {
    case TFileFailure::NotFound:
        reason = NoSuchFile;
        break;
    case TFileFailure::Folder:
        reason = IsAFolder;
        break;
    case TFileFailure::NotRegularFile:
        reason = NotARegularFile;
        break;
    case TFileFailure::AccessDenied:
        reason = AccessDenied;
        break;
    case TFileFailure::InUse:
        reason = InUse;
        break;
    case TFileFailure::Changing:
        reason = ChangingWhileRead;
        break;
    case TFileFailure::Network:
        reason = ShareNotAnswering;
        break;
    case TFileFailure::None:
    case TFileFailure::ReadFault:
    case TFileFailure::Cancelled:
        break;
    }
    return reason;
}

namespace {


// The first few names, quoted; the rest counted.
std::u16string SomeNames(const std::vector<std::u16string>& names)
{
    constexpr std::size_t Shown = 5;
    std::u16string said;
    const std::size_t shown = std::min(names.size(), Shown);
    for (std::size_t i = 0; i < shown; ++i) {
        if (i > 0)
            said += i + 1 == shown && names.size() == shown ? u" et " : u", ";
        said += Quoted(names[i]);
    }
    if (names.size() > Shown)
        said += Filled(names.size() - Shown == 1 ? u" et 1 autre" : u" et {count} autres",
                       {{u"count", Number(names.size() - Shown)}});
    return said;
}

} // namespace

TMessage ReleaseNoneHere(const TRelease& release)
{
    return {TAnswer::NeedFile,
            Filled(NoneOfTheFilesHere,
                   {{u"count", Number(release.Absent + release.Refused.size())}, {u"list", Quoted(release.List)}}),
            false};
}

TMessage ReleaseTally(const TRelease& release, const std::vector<TReleaseRead>& reads)
{
    const std::u16string list = Quoted(release.List);
    const std::u16string present = Number(release.Files.size());
    std::vector<std::u16string> conform, modified, disagree;
    std::vector<std::pair<std::u16string, TFileFailure>> unreadable;
    TDigestKind weakest = TDigestKind::Blake2b;
    for (std::size_t i = 0; i < release.Files.size(); ++i) {
        const TReleaseFile& file = release.Files[i];
        if (StrengthOf(KindOf(file.Line)) < StrengthOf(weakest))
            weakest = KindOf(file.Line);
        if (file.Disagree)
            disagree.push_back(file.Name);
        else if (reads[i].Failure != TFileFailure::None)
            unreadable.push_back({file.Name, reads[i].Failure});
        else if (reads[i].Match)
            conform.push_back(file.Name);
        else
            modified.push_back(file.Name);
    }
    const bool anyCollides = Collides(weakest);
    const bool all = conform.size() == release.Files.size();
    const std::initializer_list<TPlaceholder> named = {{u"list", list}, {u"present", present}};

    std::vector<std::u16string> lines;
    if (all) {
        lines.push_back(AllConform.For(conform.size(), {{u"list", list}, {u"names", SomeNames(conform)}}));
    } else {
        // Only files read and compared conform or not: the others are
        // neither, and are said apart.
        const std::size_t compared = conform.size() + modified.size();
        if (!conform.empty())
            lines.push_back(SomeConform.For(conform.size(), named));
        else if (compared == release.Files.size())
            lines.push_back(Filled(NoneConform, named));
        else if (compared > 0)
            lines.push_back(NoneConformOfThoseRead.For(compared, named));
        else
            lines.push_back(NoneVerified.For(release.Files.size(), {{u"list", list}}));
        if (!modified.empty())
            lines.push_back(ModifiedFiles.For(modified.size(), {{u"names", SomeNames(modified)}}));
        if (!disagree.empty())
            lines.push_back(DisagreeingFiles.For(disagree.size(), {{u"names", SomeNames(disagree)}}));
        // Each with why, five at most; past them, every other one named or counted.
        constexpr std::size_t Said = 5;
        std::vector<std::u16string> more;
        for (std::size_t i = 0; i < unreadable.size(); ++i)
            if (i < Said)
                lines.push_back(Filled(UnreadableFile, {{u"name", Quoted(unreadable[i].first)},
                                                        {u"reason", UnreadableReason(unreadable[i].second)}}));
            else
                more.push_back(unreadable[i].first);
        if (!more.empty())
            lines.push_back(MoreUnreadable.For(more.size(), {{u"names", SomeNames(more)}}));
    }
    if (release.Absent > 0)
        lines.push_back(AbsentFiles.For(release.Absent, {}));
    if (!release.Refused.empty())
        lines.push_back(RefusedFiles.For(release.Refused.size(), {{u"names", SomeNames(release.Refused)}}));

    const TSigned what{TSigned::List, release.List};
    const TSignature& signature = release.Signature;
    const bool several = release.Files.size() > 1;
    std::u16string signatureLine = several && signature.State == TSignatureState::None
                                       ? std::u16string(UnsignedListOfFiles)
                                       : SignatureLine(what, signature);
    // However the list was signed, MD5 and SHA-1 prove no more than whole files.
    if (signature.State != TSignatureState::None && anyCollides)
        signatureLine += u" " + Filled(several ? WeakKindProvesLessOfFiles : WeakKindProvesLess,
                                       {{u"kind", KindName(weakest)}});
    if (!signatureLine.empty())
        lines.push_back(signatureLine);

    std::u16string tally;
    for (const std::u16string& line : lines)
        tally += u"\n" + line;
    if (auto warning = SignatureWarning(what, signature)) {
        warning->Text += tally;
        return *warning;
    }
    if (all) {
        std::u16string summary = ConformSummary.For(conform.size(), {});
        if (ProvesAuthor(signature) && !anyCollides)
            summary += Filled(ReleaseSignedSummary, {{u"signers", Signers(signature, false)}});
        else if (signature.State == TSignatureState::None)
            summary += ReleaseUnsignedSummary;
        return {TAnswer::Match, CanInstall + tally, false, summary};
    }
    const std::u16string summary = !modified.empty()
                                       ? ModifiedSummary.For(modified.size(), named)
                                       : UncheckedSummary.For(disagree.size() + unreadable.size(), named);
    // Files that could not be read or compared are no evidence of a change.
    if (modified.empty())
        return {TAnswer::Unreadable, tally.substr(1), true, summary};
    return {TAnswer::Modified, Changed + tally, true, summary};
}

TDigestKinds TCheck::ToCompute() const
{
    // A reference known before the read: its kind alone, so that the
    // verdict comes at that digest's own speed.
    if (const TDigestKinds needed = Needed(Reference))
        return needed;
    return UnknownReferenceKinds;
}

TActions TCheck::StartRead(std::u16string_view path, bool verdictWanted)
{
    TActions actions;
    // What was found beside another file says nothing of this one.
    if (Taken && Taken->Origin == TTaken::Beside && Taken->For != path) {
        Taken.reset();
        Given.clear();
        Reference = {};
        actions.Reference = u"";
    }
    // Only a field the person left empty, or that Orvenne filled itself,
    // or that holds the previous file's fingerprint, takes what lies
    // beside the file.
    actions.LookBeside = Given.empty() || Taken || CarriedTo(path);
    actions.StopRead = Phase == TPhase::Reading;
    actions.Read = std::u16string(path);
    actions.Result = u"";
    Phase = TPhase::Reading;
    Path = path;
    Texts = {};
    Computed = 0;
    Unfinished = false;
    FileSignature.reset();
    VerdictWanted = verdictWanted;
    Rechecking = false;
    PickLine(actions);
    actions.Kinds = ToCompute();
    Computing = actions.Kinds;
    actions.CheckSigned = SignatureToCheck();
    Present(actions);
    return actions;
}

std::string TCheck::SignatureToCheck() const
{
    if (Taken || FromNamedList || PastedSignature)
        return {};
    std::string text = ToUtf8(Given);
    return ClearSigned(text) ? text : std::string();
}

void TCheck::PastedChecked(const TSignature& signature, const std::string& signedText, TActions& actions)
{
    PastedSignature = signature;
    if (signature.State == TSignatureState::Unusable || signature.State == TSignatureState::Unchecked)
        return;
    // What stood around the signed text, or was slipped into its headers,
    // never counts, however it was read before.
    const std::vector<TEntry> signedLines = ReadEntries(FromUtf8(signedText));
    if (signedLines == List)
        return;
    List = signedLines;
    if (List.empty()) {
        Reference = {};
        if (Written) {
            Written.reset();
            actions.Reference = Given;
        }
        return;
    }
    PickLine(actions);
}

TDigestKind TCheck::KindToShow() const
{
    const TDigestKind shown = ShownKind(Reference, Texts);
    // A reference that names no kind takes nothing from what the read
    // found: the fingerprint shown stays, or the first the read computed.
    if (Needed(Reference) != 0 || Computed == 0 || Has(Computed, shown))
        return shown;
    if (Has(Computed, Speaking))
        return Speaking;
    for (TDigestKind kind : ComputedKinds)
        if (Has(Computed, kind))
            return kind;
    return shown;
}

void TCheck::Present(TActions& actions)
{
    const TDigestKind shown = KindToShow();
    if (shown == Speaking)
        return;
    Speaking = shown;
    actions.Kind = shown;
    if (Phase == TPhase::Read)
        actions.Result = Texts[shown];
}

void TCheck::PickLine(TActions& actions)
{
    if (List.empty())
        return;
    const TPick pick = PickEntry(List, BaseName(Path));
    const std::u16string& field = Written ? *Written : Given;
    if (pick.Status == TPick::Picked) {
        Reference = {pick.Entry.Hash, pick.Entry, TPick::Picked, false};
        if (pick.Entry.Hash != field) {
            Written = pick.Entry.Hash;
            actions.Reference = pick.Entry.Hash;
        }
        return;
    }
    // No line for this file: the list stays whole, and shows again.
    Reference = {{}, {}, pick.Status, false};
    if (Written) {
        Written.reset();
        actions.Reference = Given;
    }
}

bool TCheck::SignatureDecides() const
{
    if (!FileSignature || FileSignature->State == TSignatureState::None)
        return false;
    return !FileSignature->Program || ProgramAlone(BaseName(Path), *FileSignature).has_value();
}

TMessage TCheck::VerdictNow() const
{
    const TMessage message = ReferenceVerdict();
    if (!FileSignature)
        return message;
    const std::u16string_view name = BaseName(Path);
    const TSignature& signature = *FileSignature;
    if (signature.Program) {
        if (message.Answer == TAnswer::NeedReference)
            if (auto alone = ProgramAlone(name, signature))
                return *alone;
        return WithProgramSignature(message, name, signature);
    }
    // Changed since its author signed it: whatever came with it, the
    // clipboard's fingerprint included.
    if (auto warning = SignatureWarning({TSigned::File, name}, signature)) {
        warning->SummaryIsResult = message.Answer == TAnswer::NeedReference;
        return *warning;
    }
    if (message.Answer == TAnswer::NeedReference && SignatureDecides())
        return SignatureAlone(name, signature);
    // A fingerprint copied for something else says nothing against the
    // author's own signature.
    if (message.Answer == TAnswer::StaleClipboard && ProvesAuthor(signature)) {
        TMessage alone = SignatureAlone(name, signature);
        alone.Text += u"\n" + std::u16string(StaleClipboardBesideSignature);
        return alone;
    }
    return WithSignature(message, {TSigned::File, name}, signature, KindOf(LineOf(Reference)));
}

TMessage TCheck::Copied(TMessage message) const
{
    // The download's own signature by its author says more, and is said.
    if (message.Answer != TAnswer::Match || (FileSignature && ProvesAuthor(*FileSignature)))
        return message;
    const TDigestKind kind = KindOf(LineOf(Reference));
    message.Text += u"\n" + (Collides(kind) ? Filled(CopiedWeakFingerprintProves, {{u"kind", KindName(kind)}})
                                            : std::u16string(CopiedFingerprintProves));
    return message;
}

TMessage TCheck::ReferenceVerdict() const
{
    TMessage message = Verdict(Reference, Texts, BaseName(Path), Unfinished);
    // Known to be another file's, it says nothing of this one, unless this
    // one has the same bytes.
    if (CarriedTo(Path) && message.Answer != TAnswer::Match)
        return {TAnswer::PreviousFile,
                Filled(PreviousFilesLine, {{u"other", Quoted(BaseName(MatchedFile))}, {u"name", Quoted(BaseName(Path))}}) +
                    PasteTheRightOne(KindOf(LineOf(Reference))),
                true};
    // A fingerprint copied for something else, long ago maybe, or a line
    // for another version of a download of the same name: no alarm about
    // this file on the clipboard's word, until the person makes it theirs.
    const TMessage stale = {TAnswer::StaleClipboard,
                            StaleClipboard + PasteTheRightOne(KindOf(LineOf(Reference))),
                            true};
    if (!Taken) {
        if (FromNamedList)
            return WithSignature(message, {TSigned::List, NamedList}, NamedSignature, KindOf(LineOf(Reference)));
        const TMessage said =
            PastedSignature
                ? WithSignature(message, {SignedTextCopied ? TSigned::Clipboard : TSigned::Pasted, {}},
                                *PastedSignature, KindOf(LineOf(Reference)))
                : Copied(message);
        // A signed list the clipboard gave is checked as if pasted, and
        // stays the clipboard's.
        return SignedFromClipboard && said.Answer == TAnswer::Modified ? stale : said;
    }
    if (Taken->Origin == TTaken::Clipboard) {
        if (message.Answer == TAnswer::Modified)
            return stale;
        message.Text += u"\n" + std::u16string(TakenFromClipboard);
        return Copied(message);
    }
    if (message.Answer == TAnswer::Disagree)
        return {TAnswer::Disagree,
                Filled(ListsBesideDisagree, {{u"name", Quoted(BaseName(Path))}}) + PasteTheRightOne(TDigestKind::Untold),
                true};
    // A list changed since it was signed, or signed by a revoked key, is
    // said to be, whatever the others say.
    std::u16string overruled;
    if (Taken->Signature.State != TSignatureState::Bad && Taken->Signature.State != TSignatureState::Revoked)
        message = HearOthers(message, overruled);
    if (message.Answer == TAnswer::Disagree)
        return message;
    message.Text += u"\n" + Filled(ReadFromList, {{u"list", Quoted(Taken->Source)}});
    TMessage said = WithSignature(message, {TSigned::List, Taken->Source}, Taken->Signature, KindOf(LineOf(Reference)));
    if (!overruled.empty() && (said.Answer == TAnswer::Match || said.Answer == TAnswer::Modified))
        said.Text += u"\n" + overruled;
    return said;
}

TMessage TCheck::HearOthers(TMessage message, std::u16string& overruled) const
{
    if (message.Answer != TAnswer::Match && message.Answer != TAnswer::Modified)
        return message;
    const bool matched = message.Answer == TAnswer::Match;
    const bool decides = ProvesAuthor(Taken->Signature);
    std::u16string against;   // the lists that say otherwise, named
    bool signedAgainst = false;
    for (const TFound::TOther& other : Taken->Others) {
        bool matches = false;
        for (TDigestKind kind : ComputedKinds)
            if (Has(Needed({other.Line.Hash, other.Line, TPick::Picked, false}), kind))
                matches = matches || SameIgnoringCase(other.Line.Hash, Texts[kind]);
        if (matches == matched)
            continue;
        against += (against.empty() ? u"" : u", ") + Quoted(other.Source);
        signedAgainst = signedAgainst || other.Signed;
    }
    if (against.empty())
        return message;
    const std::u16string name = Quoted(BaseName(Path));
    const std::u16string list = Quoted(Taken->Source);
    const std::initializer_list<TPlaceholder> values = {{u"name", name}, {u"list", list}, {u"others", against}};
    // Signed by a key that counts, the list taken decides: the others are
    // said, and count for nothing.
    if (decides && !signedAgainst) {
        overruled = Filled(matched ? UnsignedListDisagreesOverruled : UnsignedListAgreesOverruled, values);
        return message;
    }
    if (decides)
        return {TAnswer::Disagree,
                Filled(SignedListsDisagree, values),
                true};
    return {TAnswer::Disagree,
            Filled(ListsDisagree, values),
            true};
}

TMessage TCheck::Judge()
{
    TMessage message = VerdictNow();
    if (message.Answer == TAnswer::Match && List.empty() && !Taken && !Given.empty())
        MatchedFile = Path;
    return message;
}

void TCheck::Take(TActions& actions, const TReference& reference, std::u16string_view field)
{
    MatchedFile.clear();
    Given = field;
    List.clear();
    Written.reset();
    NamedText.clear();
    Reference = reference;
    Taken->Field = field;
    actions.Reference = std::u16string(field);
    Present(actions);
}

bool TCheck::ListNamesChosenFile() const
{
    return !Path.empty() && !List.empty() && Reference.Status == TPick::Picked && !Reference.Line.Name.empty();
}

TActions TCheck::ClipboardOffered(std::u16string_view text)
{
    TActions actions;
    if (text == Offered || text.empty() || text.size() > LargestReference)
        return actions;
    TReference reference;
    bool named = false;
    const std::vector<TEntry> entries = ReadEntries(text);
    // Lines, of which one must name the chosen file: looked at again once
    // there is one.
    if (!entries.empty() && Path.empty())
        return actions;
    // Seen, even when the field is taken: what the person pasted does not
    // come back once they empty the field.
    Offered = text;
    if ((!Given.empty() && !CarriedTo(Path)) || Taken)
        return actions;
    if (!entries.empty()) {
        // Lines that name files count only where one names this file; a
        // download page's labelled fingerprints ("SHA256: …") name none,
        // and are all for it, as when pasted.
        const bool anyNamed = std::any_of(entries.begin(), entries.end(),
                                          [](const TEntry& entry) { return !entry.Name.empty(); });
        std::vector<TEntry> naming;
        for (const TEntry& entry : entries)
            if (!anyNamed || NameMatch(entry.Name, BaseName(Path)) != TNameMatch::No)
                naming.push_back(entry);
        const TPick pick = PickEntry(naming, BaseName(Path));
        if (pick.Status != TPick::Picked)
            return actions;
        // A signed list counts as pasted: gpgv checks it, and only the
        // lines it says were signed count.
        if (ClearSigned(ToUtf8(text))) {
            ClipboardSigned = text;
            actions.Reference = std::u16string(text);
            actions.Pasted = true;
            return actions;
        }
        reference = {pick.Entry.Hash, pick.Entry, TPick::Picked, false};
        named = true;
    } else {
        reference.Text = RemoveBlanks(text);
        reference.Several = SeveralFingerprints(text);
        if (Needed(reference) == 0)
            return actions; // not a whole fingerprint: the clipboard holds something else
    }
    Taken = TTaken{TTaken::Clipboard, {}, {}, named, {}, {}, {}};
    Take(actions, reference, reference.Text);
    if (Phase == TPhase::Read) {
        if ((Needed(Reference) & ~Computed) != 0) {
            TActions read = StartRead(Path, true);
            read.Reference = actions.Reference;
            return read;
        }
        actions.Message = Judge();
    }
    return actions;
}

TActions TCheck::FileChosen(std::u16string_view given)
{
    const std::u16string path = PathAsGiven(given);
    // Enter in an empty file field: as "Verifier" says, not "no such file".
    if (path.empty()) {
        TActions actions;
        actions.Message = TMessage{TAnswer::NeedFile, ChooseFirst, false};
        return actions;
    }
    TActions actions = StartRead(path, false);
    if (path != given)
        actions.File = path;
    return actions;
}

TActions TCheck::FileFieldEdited(std::u16string_view text)
{
    TActions actions;
    if (text == Path || (Phase == TPhase::Idle && Path.empty()))
        return actions;
    // The result belongs to the file named before: it goes, and so does a
    // read of that file.
    actions.StopRead = Phase == TPhase::Reading;
    actions.Result = u"";
    Phase = TPhase::Idle;
    Path.clear();
    Texts = {};
    Computed = 0;
    VerdictWanted = false;
    Rechecking = false;
    return actions;
}

void TCheck::AdoptClipboard()
{
    if (Taken && Taken->Origin == TTaken::Clipboard)
        Taken.reset();
    SignedFromClipboard = false;
}

TActions TCheck::VerifyPressed(std::u16string_view given)
{
    AdoptClipboard();
    const std::u16string fileField = PathAsGiven(given);
    TActions actions = Verify(fileField);
    if (fileField != given && !fileField.empty())
        actions.File = fileField;
    return actions;
}

TActions TCheck::Verify(std::u16string_view fileField)
{
    TActions actions;
    if (fileField.empty()) {
        actions.Message = TMessage{TAnswer::NeedFile, ChooseFirst, false};
        return actions;
    }
    if (Phase == TPhase::Reading && fileField == Path) {
        VerdictWanted = true;
        return actions;
    }
    // Another file, none read yet, or a fingerprint of a kind this read
    // did not compute: the file is read (again).
    if (Phase != TPhase::Read || fileField != Path || (Needed(Reference) & ~Computed) != 0)
        return StartRead(fileField, true);
    // The file read may have been replaced or rewritten since: the
    // verdict is only ever about the bytes there now. Looking costs
    // nothing when it has not changed.
    Recheck(actions);
    return actions;
}

void TCheck::Recheck(TActions& actions)
{
    actions.Read = Path;
    actions.Unless = Stamp;
    actions.Kinds = ToCompute();
    Computing = actions.Kinds;
    actions.CheckSigned = SignatureToCheck();
    Phase = TPhase::Reading;
    VerdictWanted = true;
    Rechecking = true;
}

TActions TCheck::ReferenceChanged(std::u16string_view text)
{
    TActions actions;
    // The line Orvenne put in the field for the list: the list stays.
    if (Written && text == *Written)
        return actions;
    if (Taken) {
        if (text == Taken->Field)
            return actions;
        Taken.reset();
    }
    // The clipboard's signed list, or anything else the person put there.
    SignedFromClipboard = !ClipboardSigned.empty() && text == ClipboardSigned;
    SignedTextCopied = SignedFromClipboard;
    ClipboardSigned.clear();
    Written.reset();
    Given = text;
    List.clear();
    MatchedFile.clear();
    FromNamedList = false;
    PastedSignature.reset();
    if (text.size() > LargestReference) {
        Reference = {{}, {}, TPick::Picked, true};
    } else if (List = ReadEntries(text); List.empty()) {
        NamedText.clear();
        const std::u16string kept = RemoveBlanks(text);
        Reference = {kept, {}, TPick::Picked, false, SeveralFingerprints(text)};
        // Writing it back comes here again, and finds nothing to change.
        // Fingerprints side by side stay apart, as they were given.
        if (kept != text && !Reference.Several)
            actions.Reference = kept;
    } else {
        FromNamedList = text == NamedText && !NamedList.empty();
        if (text == NamedText)
            for (TEntry& entry : List)
                if (entry.Kind == TDigestKind::Untold && DigitsOf(NamedKind) == entry.Hash.size())
                    entry.Kind = NamedKind;
        NamedText.clear();
        PickLine(actions);
    }
    // A fingerprint of a kind the read under way does not compute: read
    // again at once for it, rather than after the whole of this read.
    if (Phase == TPhase::Reading && !Rechecking && (Needed(Reference) & ~Computing) != 0) {
        TActions again = StartRead(Path, VerdictWanted);
        if (!again.Reference)
            again.Reference = actions.Reference;
        return again;
    }
    Present(actions);
    return actions;
}

TActions TCheck::ReferencePasted(bool byThePerson)
{
    if (byThePerson)
        AdoptClipboard();
    // Only a whole fingerprint, or a list's line for this file: the half of
    // one pasted first waits for the rest.
    if (Phase != TPhase::Read || Needed(Reference) == 0)
        return {};
    return Verify(Path);
}

void TCheck::ListNamed(std::u16string_view text, TDigestKind kind, std::u16string_view list,
                       const TSignature& signature)
{
    NamedText = text;
    NamedKind = kind;
    NamedList = list;
    NamedSignature = signature;
}

TActions TCheck::ReadFinished(const TReadOutcome& read)
{
    TActions actions;
    if (Phase != TPhase::Reading)
        return actions;
    const bool verdictWanted = VerdictWanted;
    VerdictWanted = false;
    const bool unchanged = Rechecking && read.Unchanged;
    Rechecking = false;
    if (read.TextSignature && SignatureToCheck() == read.CheckedText)
        PastedChecked(*read.TextSignature, read.SignedText, actions);
    if (unchanged) {
        Phase = TPhase::Read;
        // The lines gpgv says were signed may give a fingerprint of another kind.
        if ((Needed(Reference) & ~Computed) != 0) {
            TActions again = StartRead(Path, true);
            if (!again.Reference)
                again.Reference = actions.Reference;
            return again;
        }
        actions.Result = Texts[Speaking];
        actions.Message = Judge();
        return actions;
    }
    const TFileFingerprint& fingerprint = read.Fingerprint;
    if (!fingerprint.Ok()) {
        Phase = TPhase::Idle;
        Texts = {};
        Computed = 0;
        actions.Result = u"";
        if (fingerprint.Failure != TFileFailure::Cancelled)
            actions.Message = UnreadableMessage(fingerprint.Failure);
        return actions;
    }
    Phase = TPhase::Read;
    Computed = 0;
    for (TDigestKind kind : ComputedKinds) {
        const std::string& text = fingerprint.Text(kind);
        Texts[kind].assign(text.begin(), text.end());
        if (!text.empty())
            Computed |= Bit(kind);
    }
    Stamp = fingerprint.Stamp;
    Unfinished = read.UnfinishedDownload;
    FileSignature = read.FileSignature;
    // Found beside the file: it takes an empty field, or one Orvenne filled.
    if (read.Found && (Given.empty() || Taken || CarriedTo(Path))) {
        const TFound& found = *read.Found;
        Taken = TTaken{TTaken::Beside, found.Source, Path, false, {}, found.Signature, found.Others};
        Take(actions, {found.Line.Hash, found.Line, found.Status, false}, found.Line.Hash);
    }
    // The download's own signature is a verdict even with nothing to compare.
    const bool verdict = verdictWanted || !Given.empty() || Taken || SignatureDecides();
    // A reference of another kind given during the read: its fingerprint
    // too, from a second read.
    if (verdict && (Needed(Reference) & ~Computed) != 0) {
        TActions again = StartRead(Path, true);
        if (!again.Reference)
            again.Reference = actions.Reference;
        return again;
    }
    Speaking = KindToShow();
    actions.Kind = Speaking;
    actions.Result = Texts[Speaking];
    // A clear-signed text given during the read: gpgv checks it before
    // the verdict, and the file, unchanged, is not read again.
    if (verdict && !SignatureToCheck().empty()) {
        Recheck(actions);
        return actions;
    }
    if (verdict)
        actions.Message = Judge();
    return actions;
}

TActions TCheck::Cancel()
{
    TActions actions;
    if (Phase != TPhase::Reading)
        return actions;
    actions.StopRead = true;
    // Said where the progress was, for the eyes and for a screen reader:
    // a field that only empties says nothing of why.
    actions.Result = std::u16string(ReadStopped);
    Phase = TPhase::Idle;
    Texts = {};
    Computed = 0;
    VerdictWanted = false;
    Rechecking = false;
    return actions;
}

#include "check.h"

#include <algorithm>
#include <iterator>
#include <ostream>

namespace {

std::u16string Number(std::size_t n)
{
    const std::string digits = std::to_string(n);
    return std::u16string(digits.begin(), digits.end());
}

bool IsHexDigit(char16_t c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

std::u16string Quoted(std::u16string_view text)
{
    // Non-breaking spaces: a guillemet never ends or starts a line alone.
    return u"«\u00a0" + std::u16string(text) + u"\u00a0»";
}

const std::u16string PasteTheRightOne = u"\nCollez l'empreinte MD5 donnée par l'auteur pour ce fichier.";

const std::u16string UnfinishedHint = u"\nLe téléchargement n'est peut-être pas terminé : attendez qu'il finisse, ou "
                                      u"téléchargez le fichier à nouveau.";

} // namespace

std::ostream& operator<<(std::ostream& out, TAnswer answer)
{
    static constexpr const char* Names[] = {"Match",    "Modified", "NotMd5",     "WrongLength", "NotHex",
                                            "NoLineForFile", "Disagree", "OtherFile", "TooLong", "Unreadable",
                                            "NeedFile", "NeedReference", "Refused"};
    static_assert(std::size(Names) == std::size_t(TAnswer::Refused) + 1);
    return out << Names[std::size_t(answer)];
}

TMessage Verdict(const TReference& reference, std::u16string_view result, std::u16string_view chosenName,
                 bool unfinishedDownload)
{
    if (reference.TooLong)
        return {TAnswer::TooLong,
                u"Le texte collé est trop long pour une liste d'empreintes : plus de " + Number(LargestReference) +
                    u" caractères." + PasteTheRightOne,
                true};
    if (reference.Status == TPick::NoLine)
        return {TAnswer::NoLineForFile,
                u"Le texte collé donne plusieurs empreintes, et aucune pour le fichier " + Quoted(chosenName) +
                    u"." + PasteTheRightOne,
                true};
    if (reference.Status == TPick::Disagree)
        return {TAnswer::Disagree,
                u"Le texte collé donne pour le fichier " + Quoted(chosenName) +
                    u" des empreintes MD5 différentes : une seule peut être la bonne." + PasteTheRightOne,
                true};
    const std::u16string& text = reference.Text;
    if (text.empty())
        return {TAnswer::NeedReference, u"Collez d'abord l'empreinte MD5 donnée par l'auteur", false};

    std::u16string strangers;
    for (char16_t c : text)
        if (!IsHexDigit(c) && strangers.find(c) == std::u16string::npos && strangers.size() < 3)
            strangers += c;
    if (!strangers.empty()) {
        std::u16string shown;
        for (char16_t c : strangers)
            shown += (shown.empty() ? u"" : u", ") + Quoted(std::u16string(1, c));
        return {TAnswer::NotHex,
                u"Cette empreinte contient des caractères qui ne sont pas des chiffres hexadécimaux "
                u"(0 à 9, a à f) : " + shown + u"." + PasteTheRightOne,
                true};
    }

    TEntry line = reference.Line;
    line.Hash = text;
    const TDigestKind kind = KindOf(line);
    if (kind == TDigestKind::Md5 && text.size() == 32) {
        if (SameIgnoringCase(text, result))
            return {TAnswer::Match, u"Vous pouvez installer le logiciel", false};
        if (!line.Name.empty() && NameMatch(line.Name, chosenName) == TNameMatch::No)
            return {TAnswer::OtherFile,
                    u"Cette empreinte est celle du fichier " + Quoted(BaseName(line.Name)) + u", et non de " +
                        Quoted(chosenName) + u"." + PasteTheRightOne,
                    true};
        return {TAnswer::Modified,
                std::u16string(u"Attention ce logiciel à été modifié") + (unfinishedDownload ? UnfinishedHint : u""),
                true};
    }
    if (kind == TDigestKind::Other || (line.Kind != TDigestKind::Untold && kind != TDigestKind::Md5))
        return {TAnswer::NotMd5,
                u"Ce n'est pas une empreinte MD5 : elle est donnée comme empreinte " +
                    (kind == TDigestKind::Other ? line.Tag : KindName(kind)) + u", qu'Orvenne ne calcule pas." +
                    PasteTheRightOne,
                true};
    if (kind != TDigestKind::Md5 && kind != TDigestKind::Untold)
        return {TAnswer::NotMd5,
                u"Ce n'est pas une empreinte MD5 : ses " + Number(text.size()) +
                    u" chiffres sont ceux d'une empreinte " + KindName(kind) + u", qu'Orvenne ne calcule pas." +
                    PasteTheRightOne,
                true};
    return {TAnswer::WrongLength,
            u"Une empreinte MD5 compte 32 chiffres hexadécimaux ; celle-ci en compte " + Number(text.size()) +
                u".\nVérifiez qu'elle a été copiée en entier.",
            true};
}

TMessage UnreadableMessage(TFileFailure failure)
{
    const char16_t* reason = u"Erreur de lecture.";
    switch (failure) {
    case TFileFailure::NotFound:
        reason = u"Il n'existe pas.";
        break;
    case TFileFailure::Folder:
        reason = u"C'est un dossier.";
        break;
    case TFileFailure::NotRegularFile:
        reason = u"Ce n'est pas un fichier ordinaire.";
        break;
    case TFileFailure::AccessDenied:
        reason = u"Accès refusé.";
        break;
    case TFileFailure::Changing:
        reason = u"Il change pendant qu'on le lit : attendez que son téléchargement ou sa copie soit fini.";
        break;
    case TFileFailure::None:
    case TFileFailure::ReadFault:
    case TFileFailure::Cancelled:
        break;
    }
    return {TAnswer::Unreadable, std::u16string(u"Impossible de lire ce fichier\n") + reason, true};
}

TActions TCheck::StartRead(std::u16string_view path, bool verdictWanted)
{
    TActions actions;
    actions.StopRead = Phase == TPhase::Reading;
    actions.Read = std::u16string(path);
    actions.Result = u"";
    Phase = TPhase::Reading;
    Path = path;
    Fingerprint.clear();
    Unfinished = false;
    VerdictWanted = verdictWanted;
    Rechecking = false;
    PickLine(actions);
    return actions;
}

void TCheck::PickLine(TActions& actions)
{
    if (List.empty())
        return;
    const TPick pick = PickEntry(List, BaseName(Path));
    const std::u16string& field = Shown ? *Shown : Given;
    if (pick.Status == TPick::Picked) {
        Reference = {pick.Entry.Hash, pick.Entry, TPick::Picked, false};
        if (pick.Entry.Hash != field) {
            Shown = pick.Entry.Hash;
            actions.Reference = pick.Entry.Hash;
        }
        return;
    }
    // No line for this file: the list stays whole, and shows again.
    Reference = {{}, {}, pick.Status, false};
    if (Shown) {
        Shown.reset();
        actions.Reference = Given;
    }
}

TMessage TCheck::VerdictNow() const
{
    return Verdict(Reference, Fingerprint, BaseName(Path), Unfinished);
}

TActions TCheck::FileChosen(std::u16string_view path)
{
    return StartRead(path, false);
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
    Fingerprint.clear();
    VerdictWanted = false;
    Rechecking = false;
    return actions;
}

TActions TCheck::VerifyPressed(std::u16string_view fileField)
{
    TActions actions;
    if (fileField.empty()) {
        actions.Message = TMessage{TAnswer::NeedFile, u"Choisissez d'abord le fichier téléchargé", false};
        return actions;
    }
    if (Phase == TPhase::Reading && fileField == Path) {
        VerdictWanted = true;
        return actions;
    }
    if (Phase != TPhase::Read || fileField != Path)
        return StartRead(fileField, true);
    // The file read may have been replaced or rewritten since: the
    // verdict is only ever about the bytes there now. Looking costs
    // nothing when it has not changed.
    actions.Read = Path;
    actions.Unless = Stamp;
    Phase = TPhase::Reading;
    VerdictWanted = true;
    Rechecking = true;
    return actions;
}

TActions TCheck::ReferenceChanged(std::u16string_view text)
{
    TActions actions;
    // The line Orvenne put in the field for the list: the list stays.
    if (Shown && text == *Shown)
        return actions;
    Shown.reset();
    Given = text;
    List.clear();
    if (text.size() > LargestReference) {
        Reference = {{}, {}, TPick::Picked, true};
        return actions;
    }
    List = ReadEntries(text);
    if (List.empty()) {
        const std::u16string kept = RemoveBlanks(text);
        Reference = {kept, {}, TPick::Picked, false};
        // Writing it back comes here again, and finds nothing to change.
        if (kept != text)
            actions.Reference = kept;
        return actions;
    }
    PickLine(actions);
    return actions;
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
    if (unchanged) {
        Phase = TPhase::Read;
        actions.Result = Fingerprint;
        actions.Message = VerdictNow();
        return actions;
    }
    const TFileFingerprint& fingerprint = read.Fingerprint;
    if (!fingerprint.Ok()) {
        Phase = TPhase::Idle;
        Fingerprint.clear();
        actions.Result = u"";
        if (fingerprint.Failure != TFileFailure::Cancelled)
            actions.Message = UnreadableMessage(fingerprint.Failure);
        return actions;
    }
    Phase = TPhase::Read;
    const std::string text = FingerprintText(fingerprint.Fingerprint);
    Fingerprint.assign(text.begin(), text.end());
    Stamp = fingerprint.Stamp;
    Unfinished = read.UnfinishedDownload;
    actions.Result = Fingerprint;
    if (verdictWanted || !Given.empty())
        actions.Message = VerdictNow();
    return actions;
}

TActions TCheck::Cancel()
{
    TActions actions;
    if (Phase != TPhase::Reading)
        return actions;
    actions.StopRead = true;
    actions.Result = u"";
    Phase = TPhase::Idle;
    Fingerprint.clear();
    VerdictWanted = false;
    Rechecking = false;
    return actions;
}

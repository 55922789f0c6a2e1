#include "check.h"

#include <algorithm>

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

const char16_t* ShaName(std::size_t digits)
{
    switch (digits) {
    case 40:
        return u"SHA-1";
    case 64:
        return u"SHA-256";
    case 128:
        return u"SHA-512";
    }
    return nullptr;
}

const std::u16string PasteTheRightOne = u"\nCollez l'empreinte MD5 donnée par l'auteur pour ce fichier.";

} // namespace

TMessage Verdict(std::u16string_view reference, std::u16string_view referenceName,
                 const std::vector<TEntry>& unpickedList, std::u16string_view result,
                 std::u16string_view chosenName, bool unfinishedDownload)
{
    if (!unpickedList.empty())
        return {TAnswer::NoLineForFile,
                u"Le texte collé donne plusieurs empreintes, et aucune pour le fichier " + Quoted(chosenName) +
                    u"." + PasteTheRightOne,
                true};
    if (reference.empty())
        return {TAnswer::NeedReference, u"Collez d'abord l'empreinte MD5 donnée par l'auteur", false};

    std::u16string strangers;
    for (char16_t c : reference)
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

    if (reference.size() == 32) {
        if (SameIgnoringCase(reference, result))
            return {TAnswer::Match, u"Vous pouvez installer le logiciel", false};
        const std::u16string_view named = BaseName(referenceName);
        if (!named.empty() && !SameIgnoringCase(named, chosenName))
            return {TAnswer::OtherFile,
                    u"Cette empreinte est celle du fichier " + Quoted(named) + u", et non de " +
                        Quoted(chosenName) + u"." + PasteTheRightOne,
                    true};
        std::u16string text = u"Attention ce logiciel à été modifié";
        if (unfinishedDownload)
            text += u"\nLe téléchargement n'est peut-être pas terminé : attendez qu'il finisse, ou "
                    u"téléchargez le fichier à nouveau.";
        return {TAnswer::Modified, text, true};
    }
    if (const char16_t* sha = ShaName(reference.size()))
        return {TAnswer::NotMd5,
                u"Ce n'est pas une empreinte MD5 : ses " + Number(reference.size()) +
                    u" chiffres sont ceux d'une empreinte " + sha + u", qu'Orvenne ne calcule pas." +
                    PasteTheRightOne,
                true};
    return {TAnswer::WrongLength,
            u"Une empreinte MD5 compte 32 chiffres hexadécimaux ; celle-ci en compte " +
                Number(reference.size()) + u".\nVérifiez qu'elle a été copiée en entier.",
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
    // A list pasted before the file was known: its line for this file.
    if (!List.empty()) {
        if (const auto entry = PickEntry(List, BaseName(path))) {
            List.clear();
            PickedHash = entry->Hash;
            ReferenceName = entry->Name;
            Reference = entry->Hash;
            actions.Reference = entry->Hash;
        }
    }
    return actions;
}

TMessage TCheck::VerdictNow() const
{
    return Verdict(Reference, ReferenceName, List, Fingerprint, BaseName(Path), Unfinished);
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
    actions.Message = VerdictNow();
    return actions;
}

TActions TCheck::ReferenceChanged(std::u16string_view text)
{
    TActions actions;
    const std::vector<TEntry> entries = ReadEntries(text);
    if (entries.empty()) {
        const std::u16string shown = RemoveBlanks(text);
        // Writing back a picked fingerprint comes here again: its name stays.
        if (shown != PickedHash) {
            PickedHash.clear();
            ReferenceName.clear();
        }
        List.clear();
        Reference = shown;
        if (shown != text)
            actions.Reference = shown;
        return actions;
    }
    if (const auto entry = PickEntry(entries, BaseName(Path))) {
        List.clear();
        PickedHash = entry->Hash;
        ReferenceName = entry->Name;
        Reference = entry->Hash;
        if (entry->Hash != text)
            actions.Reference = entry->Hash;
        return actions;
    }
    // Several fingerprints and no file to choose by yet: the list stays as
    // pasted until one is chosen.
    List = entries;
    PickedHash.clear();
    ReferenceName.clear();
    Reference = text;
    return actions;
}

TActions TCheck::ReadFinished(const TFileFingerprint& read, bool unfinishedDownload)
{
    TActions actions;
    if (Phase != TPhase::Reading)
        return actions;
    const bool verdictWanted = VerdictWanted;
    VerdictWanted = false;
    if (!read.Ok()) {
        Phase = TPhase::Idle;
        actions.Result = u"";
        if (read.Failure != TFileFailure::Cancelled)
            actions.Message = UnreadableMessage(read.Failure);
        return actions;
    }
    Phase = TPhase::Read;
    const std::string text = FingerprintText(read.Fingerprint);
    Fingerprint.assign(text.begin(), text.end());
    Unfinished = unfinishedDownload;
    actions.Result = Fingerprint;
    if (verdictWanted || !Reference.empty())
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
    VerdictWanted = false;
    return actions;
}

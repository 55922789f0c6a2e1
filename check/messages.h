// The verdict's words: one whole French sentence for each case, with its
// placeholders (« {name} »), filled in where it is said (Filled). A thing
// signed is « elle » for a list, « il » for a file or a text: each sentence
// is written out for each, never assembled from pieces.
#pragma once

#include "text.h"

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

// What is signed: the list the fingerprint was read from, the download
// itself ("x.iso" beside "x.iso.sig"), the text pasted, or the text the
// clipboard held; and its name.
struct TSigned {
    // Has no default: whoever builds a TSigned says which it is, as the gender and the advice of
    // the sentence hang on it.
    enum TThing { List, File, Pasted, Clipboard } Thing;
    // A view, not a copy: the text it points to must live as long as the TSigned does.
    std::u16string_view Name;
};

// One sentence for each thing signed, whole: a list is « elle », the rest
// « il ». The clipboard's text has its own where the pasted one's says it
// was pasted.
struct TSaid {
    // The wording in the feminine, for a list. The order of the fields matters: the tables below
    // fill them by position, list, file, pasted, clipboard.
    const char16_t* List;
    const char16_t* File;
    const char16_t* Pasted;
    // Tables with three sentences leave this null. SignedByOne does, since « Texte signé par » is
    // as true of the clipboard's text as of a pasted one.
    const char16_t* Clipboard = nullptr; // none: the pasted one's

    // Gives the sentence with its placeholders still in it. The clipboard is settled first, being
    // the only one that may have no sentence of its own; after that, whatever is neither a list
    // nor a file is said as a pasted text.
    const char16_t* For(TSigned::TThing thing) const
    {
        if (thing == TSigned::Clipboard)
            return Clipboard ? Clipboard : Pasted;
        return thing == TSigned::List ? List : thing == TSigned::File ? File : Pasted;
    }
};

// No « le » stands before {date}: the value has to bring it, or the sentence reads wrong.
inline constexpr TSaid SignedByOne = {u"Liste signée par {signer} (clé {key}) {date}.",
                                      u"Fichier signé par {signer} (clé {key}) {date}.",
                                      u"Texte signé par {signer} (clé {key}) {date}."};
// {signers} takes all the names as one piece of text, already joined. There is no place for keys
// or dates here, so whatever is to be said of them has to be inside that text.
inline constexpr TSaid SignedBySeveral = {u"Liste signée par {signers}.", u"Fichier signé par {signers}.",
                                          u"Texte signé par {signers}."};
// « Elle » or « Il » and « aussi » lean on the sentence before, which has named the thing signed:
// this one cannot stand alone. A file and a text are both masculine, hence the same words twice.
inline constexpr TSaid OneOther = {u"Elle porte aussi une autre signature, d'une clé qui ne compte pas ici.",
                                   u"Il porte aussi une autre signature, d'une clé qui ne compte pas ici.",
                                   u"Il porte aussi une autre signature, d'une clé qui ne compte pas ici."};
// Written for a {count} of two or more; a single one is OneOther's. TSaid chooses by the thing
// signed, not by number, so the caller has to choose between the two.
inline constexpr TSaid SeveralOthers = {u"Elle porte aussi {count} autres signatures, de clés qui ne comptent pas ici.",
                                        u"Il porte aussi {count} autres signatures, de clés qui ne comptent pas ici.",
                                        u"Il porte aussi {count} autres signatures, de clés qui ne comptent pas ici."};
// The key has expired here, not the signature. The sentence therefore still grants something, that
// nothing changed since the signing, but only on the condition that the key was the author's.
// {expiry} brings its own « le », as {date} does.
inline constexpr TSaid SignedByExpiredKey = {
    u"Liste signée par {signer} {date}, avec une clé qui a expiré {expiry} : elle prouve que la liste n'a pas "
    u"changé depuis, si cette clé était bien celle de l'auteur.",
    u"Fichier signé par {signer} {date}, avec une clé qui a expiré {expiry} : elle prouve que le fichier n'a pas "
    u"changé depuis, si cette clé était bien celle de l'auteur.",
    u"Texte signé par {signer} {date}, avec une clé qui a expiré {expiry} : elle prouve que le texte n'a pas "
    u"changé depuis, si cette clé était bien celle de l'auteur."};
// When gpgv gives no date of expiry.
inline constexpr TSaid SignedByExpiredKeyUndated = {
    u"Liste signée par {signer} {date}, avec une clé qui a expiré depuis : elle prouve que la liste n'a pas "
    u"changé depuis, si cette clé était bien celle de l'auteur.",
    u"Fichier signé par {signer} {date}, avec une clé qui a expiré depuis : elle prouve que le fichier n'a pas "
    u"changé depuis, si cette clé était bien celle de l'auteur.",
    u"Texte signé par {signer} {date}, avec une clé qui a expiré depuis : elle prouve que le texte n'a pas "
    u"changé depuis, si cette clé était bien celle de l'auteur."};
// Here the signature itself has run out, so nothing is granted for it: a list falls back to what
// an unsigned one proves. Only the file's sentence takes {signature}; the others name what is
// signed in plain words.
inline constexpr TSaid SignatureExpiredUndated = {
    u"La signature de la liste a expiré : elle ne prouve pas plus qu'une liste non signée, que le fichier est "
    u"complet, pas qu'il vient de l'auteur.",
    u"La signature {signature} a expiré : elle ne prouve pas que le fichier vient de l'auteur.",
    u"La signature du texte collé a expiré : elle ne prouve pas qu'il vient de l'auteur.",
    u"La signature du texte du presse-papiers a expiré : elle ne prouve pas qu'il vient de l'auteur."};
// The same four cases as SignatureExpiredUndated, for when the date is known. {expiry} comes right
// after « a expiré », so an empty value would leave a hole in the sentence: the undated table is
// for that.
inline constexpr TSaid SignatureExpired = {
    u"La signature de la liste a expiré {expiry} : elle ne prouve pas plus qu'une liste non signée, que le "
    u"fichier est complet, pas qu'il vient de l'auteur.",
    u"La signature {signature} a expiré {expiry} : elle ne prouve pas que le fichier vient de l'auteur.",
    u"La signature du texte collé a expiré {expiry} : elle ne prouve pas qu'il vient de l'auteur.",
    u"La signature du texte du presse-papiers a expiré {expiry} : elle ne prouve pas qu'il vient de l'auteur."};
// A sound signature over a weak digest is treated as none. The list still proves a complete
// download, since its fingerprints can catch an accident; what is lost is the proof of who wrote
// it.
inline constexpr TSaid SignatureWeak = {
    u"La signature de la liste repose sur SHA-1 ou MD5, qu'un faussaire sait contrefaire : elle ne prouve pas "
    u"plus qu'une liste non signée, que le fichier est complet, pas qu'il vient de l'auteur.",
    u"La signature {signature} repose sur SHA-1 ou MD5, qu'un faussaire sait contrefaire : elle ne prouve pas que "
    u"le fichier vient de l'auteur.",
    u"La signature du texte collé repose sur SHA-1 ou MD5, qu'un faussaire sait contrefaire : elle ne prouve pas "
    u"qu'il vient de l'auteur.",
    u"La signature du texte du presse-papiers repose sur SHA-1 ou MD5, qu'un faussaire sait contrefaire : elle ne prouve pas "
    u"qu'il vient de l'auteur."};
// Only a download's own signature is judged so: a text's line ends may
// change on its way, a download's bytes may not.
inline constexpr TSaid SignatureTextMode = {
    u"La signature de la liste a été faite en mode texte, qui laisse changer ses fins de ligne : elle ne prouve "
    u"pas plus qu'une liste non signée, que le fichier est complet, pas qu'il vient de l'auteur.",
    u"La signature {signature} a été faite en mode texte, qui laisse changer les fins de ligne du fichier : elle "
    u"ne prouve pas que le fichier est intact, ni qu'il vient de l'auteur.",
    u"La signature du texte collé a été faite en mode texte : elle ne prouve pas qu'il vient de l'auteur.",
    u"La signature du texte du presse-papiers a été faite en mode texte : elle ne prouve pas qu'il vient de l'auteur."};
// {day} follows « du », so it comes without an article, unlike {date} and {expiry}. The sentence
// blames a clock or a date and leaves open whose: this computer's or the signer's.
inline constexpr TSaid SignatureFromTheFuture = {
    u"La signature de la liste est datée du {day}, après aujourd'hui : une horloge ou une date fausse ; elle ne "
    u"prouve pas plus qu'une liste non signée, que le fichier est complet, pas qu'il vient de l'auteur.",
    u"La signature {signature} est datée du {day}, après aujourd'hui : une horloge ou une date fausse ; elle ne "
    u"prouve pas que le fichier vient de l'auteur.",
    u"La signature du texte collé est datée du {day}, après aujourd'hui : une horloge ou une date fausse ; elle "
    u"ne prouve pas qu'il vient de l'auteur.",
    u"La signature du texte du presse-papiers est datée du {day}, après aujourd'hui : une horloge ou une date fausse ; elle "
    u"ne prouve pas qu'il vient de l'auteur."};
#ifdef _WIN32
// Windows has no gpg unless Gpg4win is installed: its Kleopatra imports a
// key into the keyring Orvenne reads (%APPDATA%\\gnupg).
inline constexpr TSaid UnknownKeyFingerprint = {
    u"La liste est signée par une clé qu'Orvenne ne connaît pas, ni vos clés GnuPG. Empreinte de la clé qui a "
    u"signé :\n{key}\nComparez-la à l'empreinte de clé que l'auteur publie sur son site, ou à celles de ses clés "
    u"de signature, qu'il liste à côté ; si c'est la même, importez sa clé avec Kleopatra (installé avec Gpg4win) pour "
    u"qu'Orvenne en tienne compte.",
    u"Le fichier est signé par une clé qu'Orvenne ne connaît pas, ni vos clés GnuPG. Empreinte de la clé qui a "
    u"signé :\n{key}\nComparez-la à l'empreinte de clé que l'auteur publie sur son site, ou à celles de ses clés "
    u"de signature, qu'il liste à côté ; si c'est la même, importez sa clé avec Kleopatra (installé avec Gpg4win) pour "
    u"qu'Orvenne en tienne compte.",
    u"Le texte est signé par une clé qu'Orvenne ne connaît pas, ni vos clés GnuPG. Empreinte de la clé qui a "
    u"signé :\n{key}\nComparez-la à l'empreinte de clé que l'auteur publie sur son site, ou à celles de ses clés "
    u"de signature, qu'il liste à côté ; si c'est la même, importez sa clé avec Kleopatra (installé avec Gpg4win) pour "
    u"qu'Orvenne en tienne compte."};
// For a signature that gives only a key's identifier and not its whole fingerprint. The person is
// asked to compare it with the end of the published fingerprint. This table and its namesake in
// the other branch must keep the same placeholder, {key}, as the same callers fill either one.
inline constexpr TSaid UnknownKeyId = {
    u"La liste est signée par une clé qu'Orvenne ne connaît pas, ni vos clés GnuPG. La signature n'en donne que "
    u"l'identifiant de clé {key} : comparez-le à la fin de l'empreinte de clé que publie l'auteur ; si elle finit "
    u"ainsi, importez sa clé avec Kleopatra (installé avec Gpg4win) pour qu'Orvenne en tienne compte.",
    u"Le fichier est signé par une clé qu'Orvenne ne connaît pas, ni vos clés GnuPG. La signature n'en donne que "
    u"l'identifiant de clé {key} : comparez-le à la fin de l'empreinte de clé que publie l'auteur ; si elle finit "
    u"ainsi, importez sa clé avec Kleopatra (installé avec Gpg4win) pour qu'Orvenne en tienne compte.",
    u"Le texte est signé par une clé qu'Orvenne ne connaît pas, ni vos clés GnuPG. La signature n'en donne que "
    u"l'identifiant de clé {key} : comparez-le à la fin de l'empreinte de clé que publie l'auteur ; si elle finit "
    u"ainsi, importez sa clé avec Kleopatra (installé avec Gpg4win) pour qu'Orvenne en tienne compte."};
#else
// The command on a line of its own, which no box wraps.
inline constexpr TSaid UnknownKeyFingerprint = {
    u"La liste est signée par une clé qu'Orvenne ne connaît pas, ni vos clés GnuPG. Empreinte de la clé qui a "
    u"signé :\n{key}\nComparez-la à l'empreinte de clé que l'auteur publie sur son site, ou à celles de ses clés "
    u"de signature, qu'il liste à côté ; si c'est la même, importez sa clé pour qu'Orvenne en tienne "
    u"compte, dans un terminal :\ngpg --import fichier-de-sa-clé.asc",
    u"Le fichier est signé par une clé qu'Orvenne ne connaît pas, ni vos clés GnuPG. Empreinte de la clé qui a "
    u"signé :\n{key}\nComparez-la à l'empreinte de clé que l'auteur publie sur son site, ou à celles de ses clés "
    u"de signature, qu'il liste à côté ; si c'est la même, importez sa clé pour qu'Orvenne en tienne "
    u"compte, dans un terminal :\ngpg --import fichier-de-sa-clé.asc",
    u"Le texte est signé par une clé qu'Orvenne ne connaît pas, ni vos clés GnuPG. Empreinte de la clé qui a "
    u"signé :\n{key}\nComparez-la à l'empreinte de clé que l'auteur publie sur son site, ou à celles de ses clés "
    u"de signature, qu'il liste à côté ; si c'est la même, importez sa clé pour qu'Orvenne en tienne "
    u"compte, dans un terminal :\ngpg --import fichier-de-sa-clé.asc"};
// The advice is that of the Windows table up to the import, which here is a gpg command after a
// line break. « fichier-de-sa-clé.asc » has no braces: it is not filled in, the person puts the
// key's file name there.
inline constexpr TSaid UnknownKeyId = {
    u"La liste est signée par une clé qu'Orvenne ne connaît pas, ni vos clés GnuPG. La signature n'en donne que "
    u"l'identifiant de clé {key} : comparez-le à la fin de l'empreinte de clé que publie l'auteur ; si elle finit "
    u"ainsi, importez sa clé pour qu'Orvenne en tienne compte, dans un terminal :\ngpg --import "
    u"fichier-de-sa-clé.asc",
    u"Le fichier est signé par une clé qu'Orvenne ne connaît pas, ni vos clés GnuPG. La signature n'en donne que "
    u"l'identifiant de clé {key} : comparez-le à la fin de l'empreinte de clé que publie l'auteur ; si elle finit "
    u"ainsi, importez sa clé pour qu'Orvenne en tienne compte, dans un terminal :\ngpg --import "
    u"fichier-de-sa-clé.asc",
    u"Le texte est signé par une clé qu'Orvenne ne connaît pas, ni vos clés GnuPG. La signature n'en donne que "
    u"l'identifiant de clé {key} : comparez-le à la fin de l'empreinte de clé que publie l'auteur ; si elle finit "
    u"ainsi, importez sa clé pour qu'Orvenne en tienne compte, dans un terminal :\ngpg --import "
    u"fichier-de-sa-clé.asc"};
#endif
// {system} names the other way of signing and {signature} the file that holds it. The text's
// sentence leaves {signature} out, as the signature came with the text and not in a file. « ne
// prouve rien ici » keeps it from passing for a good or a bad signature.
inline constexpr TSaid OtherSystem = {
    u"La liste est signée avec {system} ({signature}), qu'Orvenne ne vérifie pas encore : cette signature ne "
    u"prouve rien ici.",
    u"Le fichier est signé avec {system} ({signature}), qu'Orvenne ne vérifie pas encore : cette signature ne "
    u"prouve rien ici.",
    u"Le texte est signé avec {system}, qu'Orvenne ne vérifie pas encore : cette signature ne prouve rien ici."};
// The list's and the file's sentences are the same, since both speak of the signature by its
// file's name and « elle » never comes up. Nothing is said against the file: the tool is absent,
// the signature was not judged.
inline constexpr TSaid NoGpgv = {
    u"La signature {signature} n'a pas pu être vérifiée : gpgv, le vérificateur de GnuPG, est absent.",
    u"La signature {signature} n'a pas pu être vérifiée : gpgv, le vérificateur de GnuPG, est absent.",
    u"La signature du texte collé n'a pas pu être vérifiée : gpgv, le vérificateur de GnuPG, est absent.",
    u"La signature du texte du presse-papiers n'a pas pu être vérifiée : gpgv, le vérificateur de GnuPG, est absent."};
// The plainest of these sentences, with no cause given. The tables that follow say more where the
// cause is known.
inline constexpr TSaid Unusable = {u"La signature {signature} n'a pas pu être vérifiée.",
                                   u"La signature {signature} n'a pas pu être vérifiée.",
                                   u"La signature du texte collé n'a pas pu être vérifiée.",
                                   u"La signature du texte du presse-papiers n'a pas pu être vérifiée."};
// A signature's file that lies there but was not read.
inline constexpr TSaid SignatureTooLarge = {
    u"La signature {signature} n'a pas été lue : ce fichier est bien plus grand qu'une signature.",
    u"La signature {signature} n'a pas été lue : ce fichier est bien plus grand qu'une signature.",
    u"La signature du texte collé n'a pas pu être vérifiée.",
    u"La signature du texte du presse-papiers n'a pas pu être vérifiée."};
// The reason in brackets only makes sense for a signature that lies in a file of its own. The two
// texts have none, so they fall back on the words of Unusable.
inline constexpr TSaid SignatureNotAFile = {
    u"La signature {signature} n'a pas été lue : ce n'est pas un fichier ordinaire (un lien, un dossier ou un "
    u"périphérique).",
    u"La signature {signature} n'a pas été lue : ce n'est pas un fichier ordinaire (un lien, un dossier ou un "
    u"périphérique).",
    u"La signature du texte collé n'a pas pu être vérifiée.",
    u"La signature du texte du presse-papiers n'a pas pu être vérifiée."};
// « lue » rather than « vérifiée » for a list and a file: the trouble lies in reading the
// signature's file, before any check of it.
inline constexpr TSaid SignatureUnreadable = {u"La signature {signature} n'a pas pu être lue.",
                                              u"La signature {signature} n'a pas pu être lue.",
                                              u"La signature du texte collé n'a pas pu être vérifiée.",
                                              u"La signature du texte du presse-papiers n'a pas pu être vérifiée."};
// Beside a browser's second copy of a download, the signature named after
// the first: only ever a file's.
inline constexpr char16_t SignatureOfAnotherDownload[] =
    u"La signature {signature} ne correspond pas à {name} : elle est sans doute celle d'une autre version du "
    u"fichier, téléchargée sous le même nom. Elle ne prouve rien pour celui-ci.";
// The signature's own folder did not answer. Kept apart from GpgvLate, where the verifier is the
// one that was late, because the person has to look in another place for the cause.
inline constexpr TSaid SignatureFileStalled = {
    u"La signature {signature} n'a pas pu être vérifiée : elle n'a pas pu être lue, son dossier ne répond pas.",
    u"La signature {signature} n'a pas pu être vérifiée : elle n'a pas pu être lue, son dossier ne répond pas.",
    u"La signature du texte collé n'a pas pu être vérifiée.",
    u"La signature du texte du presse-papiers n'a pas pu être vérifiée."};
// gpgv was there but gave no answer in time, unlike NoGpgv. The keyrings on a dead share are put
// as a question, being a likely cause and not a known one.
inline constexpr TSaid GpgvLate = {
    u"La signature {signature} n'a pas pu être vérifiée : gpgv, le vérificateur de GnuPG, n'a pas répondu à "
    u"temps (vos trousseaux de clés sont-ils sur un partage qui ne répond pas ?).",
    u"La signature {signature} n'a pas pu être vérifiée : gpgv, le vérificateur de GnuPG, n'a pas répondu à "
    u"temps (vos trousseaux de clés sont-ils sur un partage qui ne répond pas ?).",
    u"La signature du texte collé n'a pas pu être vérifiée : gpgv, le vérificateur de GnuPG, n'a pas répondu à "
    u"temps (vos trousseaux de clés sont-ils sur un partage qui ne répond pas ?).",
    u"La signature du texte du presse-papiers n'a pas pu être vérifiée : gpgv, le vérificateur de GnuPG, n'a pas répondu à "
    u"temps (vos trousseaux de clés sont-ils sur un partage qui ne répond pas ?)."};
// The signature was checked and does not match, which is a warning and not a failed check. The
// advice follows the thing: download a list again, do not install a file, copy a text again.
// {signature} is needed for the file only, {name} for the list and the file.
inline constexpr TSaid ChangedSinceSigned = {
    u"Attention : la liste {name} a été modifiée après avoir été signée. Ne vous fiez pas à ses empreintes : "
    u"téléchargez-la à nouveau depuis le site de l'auteur.",
    u"Attention : le fichier {name} a été modifié après avoir été signé : sa signature {signature} ne lui "
    u"correspond plus. Ne l'installez pas.",
    u"Attention : le texte collé a été modifié après avoir été signé. Ne vous fiez pas à ses empreintes : "
    u"copiez-le à nouveau depuis le site de l'auteur.",
    u"Attention : le texte du presse-papiers a été modifié après avoir été signé. Ne vous fiez pas à ses empreintes : "
    u"copiez-le à nouveau depuis le site de l'auteur."};
// Short form of ChangedSinceSigned: no capital and no full stop, as a piece of a longer title.
// Only the list's takes {name}.
inline constexpr TSaid ChangedSinceSignedSummary = {u"liste {name} modifiée après sa signature",
                                                    u"fichier modifié après sa signature",
                                                    u"texte collé modifié après sa signature",
                                                    u"texte du presse-papiers modifié après sa signature"};
// {signer} is used in all four sentences, {name} only in the list's and the file's. A good
// signature from a revoked key still ends in a warning, since someone other than the owner may
// hold that key.
inline constexpr TSaid RevokedKey = {
    u"Attention : la liste {name} est signée par une clé que son propriétaire a révoquée ({signer}). Ne vous y "
    u"fiez pas.",
    u"Attention : le fichier {name} est signé par une clé que son propriétaire a révoquée ({signer}). Ne "
    u"l'installez pas.",
    u"Attention : le texte collé est signé par une clé que son propriétaire a révoquée ({signer}). Ne vous y "
    u"fiez pas.",
    u"Attention : le texte du presse-papiers est signé par une clé que son propriétaire a révoquée ({signer}). Ne vous y "
    u"fiez pas."};
// Here the file's summary takes {name} as well, unlike the one in ChangedSinceSignedSummary.
inline constexpr TSaid RevokedKeySummary = {u"liste {name} signée par une clé révoquée",
                                            u"fichier {name} signé par une clé révoquée",
                                            u"texte collé signé par une clé révoquée",
                                            u"texte du presse-papiers signé par une clé révoquée"};
// Begins with its own comma and space, to be put straight after another summary: « conforme »
// followed by the list's gives « conforme, signée par … ».
inline constexpr TSaid SignedSummary = {u", signée par {signers}", u", fichier signé par {signers}",
                                        u", texte signé par {signers}"};
// « Mais » ties it to a sentence of good news before it. {kind} is the weak kind's name, such as
// MD5: a match still rules out a broken download, but a forger can make another file with that
// fingerprint.
inline constexpr char16_t WeakKindProvesLess[] =
    u"Mais une empreinte {kind} prouve seulement que le fichier est complet, pas qu'il vient de l'auteur.";
// « elle » is the list, and the proof is of one file; UnsignedListOfFiles says the same of
// several.
inline constexpr char16_t UnsignedList[] =
    u"La liste n'est pas signée : elle prouve que le fichier est complet, pas qu'il vient de l'auteur.";
// A release's list, for its several files.
inline constexpr char16_t UnsignedListOfFiles[] =
    u"La liste n'est pas signée : elle prouve que les fichiers sont complets, pas qu'ils viennent de l'auteur.";
// The plural of WeakKindProvesLess: the verbs change as well as the nouns, so it is written out
// whole.
inline constexpr char16_t WeakKindProvesLessOfFiles[] =
    u"Mais une empreinte {kind} prouve seulement que les fichiers sont complets, pas qu'ils viennent de l'auteur.";

// One sentence for one thing, another for several ({count} of them).
struct TCounted {
    // Used for a count of exactly 1. It may write the number in words or leave it out, as « Le
    // fichier » does.
    const char16_t* One;
    // Used for every other count, zero included, so it has to read well with whatever counts its
    // callers pass.
    const char16_t* Several;

    // Adds {count} to the caller's values, then fills the sentence that the count picks.
    // SomeConform with {present} at 5 gives « 1 fichier sur 5 est conforme à … » for 1, and « 2
    // fichiers sur 5 sont conformes à … » for 2.
    std::u16string For(std::size_t count, std::initializer_list<TPlaceholder> values) const
    {
        // Copied into a vector because an initializer_list cannot grow, and {count} has to be
        // added.
        std::vector<TPlaceholder> all(values);
        // Kept in a named variable so that the text is still there when Filled reads the
        // placeholders.
        const std::u16string number = Number(count);
        // The count comes from here, so callers leave {count} out of their own values: the number
        // shown and the sentence chosen then cannot differ.
        all.push_back({u"count", number});
        return Filled(count == 1 ? One : Several, std::span<const TPlaceholder>(all));
    }
};

// The single form takes {names}, the other {count}: the caller gives both and each sentence uses
// what it has a place for. « qui sont ici » limits the claim to the files present; absent ones are
// told by AbsentFiles.
inline constexpr TCounted AllConform = {u"Le fichier {names}, que nomme {list}, lui est conforme.",
                                        u"Les {count} fichiers que nomme {list} et qui sont ici lui sont conformes."};
// {count} is the files that conform and {present} those found here. The verb agrees with the
// first, so the choice of sentence goes by it: 1 of 5 takes the singular.
inline constexpr TCounted SomeConform = {u"1 fichier sur {present} est conforme à {list}.",
                                         u"{count} fichiers sur {present} sont conformes à {list}."};
// Not a TCounted: it has one form only, whose « Aucun des » calls for a {present} of two or more.
inline constexpr char16_t NoneConform[] = u"Aucun des {present} fichiers n'est conforme à {list}.";
// Some files could not be read or compared: none of those read conforms.
inline constexpr TCounted NoneConformOfThoseRead = {
    u"Le seul fichier lu sur {present} n'est pas conforme à {list}.",
    u"Aucun des {count} fichiers lus sur {present} n'est conforme à {list}."};
// Nothing could be compared, so this says neither conform nor modified. {count} is the files that
// the list names.
inline constexpr TCounted NoneVerified = {u"Le fichier que nomme {list} n'a pas pu être vérifié.",
                                          u"Aucun des {count} fichiers que nomme {list} n'a pu être vérifié."};
// {names} is one text with the names already joined; the colon before it lets it be of any length.
inline constexpr TCounted ModifiedFiles = {u"Fichier modifié : {names}.", u"{count} fichiers modifiés : {names}."};
// The list contradicts itself on a file, so there is nothing to hold the file against: it counts
// as not compared, not as modified.
inline constexpr TCounted DisagreeingFiles = {
    u"La liste donne des empreintes différentes pour {names} : il n'a pas pu être comparé.",
    u"La liste donne des empreintes différentes pour {count} fichiers ({names}) : ils n'ont pas pu être comparés."};
// No full stop of its own: {reason} is put last, and the reasons further down, such as NoSuchFile,
// end with theirs.
inline constexpr char16_t UnreadableFile[] = u"Impossible de lire {name} : {reason}";
// Past the files said one by one, with why.
inline constexpr TCounted MoreUnreadable = {u"1 autre fichier n'a pas pu être lu : {names}.",
                                            u"{count} autres fichiers n'ont pas pu être lus : {names}."};
// « autre » sets these apart from the files already spoken of. An absent file is no fault, as
// people seldom download all that a release's list names; the sentence only says that it was not
// checked.
inline constexpr TCounted AbsentFiles = {
    u"1 autre fichier que nomme la liste n'est pas ici : il n'a pas été vérifié.",
    u"{count} autres fichiers que nomme la liste ne sont pas ici : ils n'ont pas été vérifiés."};
// Counts lines of the list, not files. A name that leads out of the list's folder is not followed,
// so that a list cannot have files read elsewhere on the disk.
inline constexpr TCounted RefusedFiles = {
    u"1 ligne de la liste nomme un fichier hors de son dossier ({names}) : il n'a pas été lu.",
    u"{count} lignes de la liste nomment des fichiers hors de son dossier ({names}) : ils n'ont pas été lus."};
// The telling words first, short, where a title bar cut in the middle
// still shows them: the list's name is in the box and the result field's
// tool tip.
inline constexpr TCounted ConformSummary = {u"1 fichier conforme", u"{count} fichiers conformes"};
// Goes straight after ConformSummary, with its own comma: « 3 fichiers conformes, liste signée par
// … ». It says « liste » again, since « signés » could be taken for the files.
inline constexpr char16_t ReleaseSignedSummary[] = u", liste signée par {signers}";
// The other ending for the same place, where the list has no signature.
inline constexpr char16_t ReleaseUnsignedSummary[] = u", liste non signée";
// The number comes first and {list} last, so that a title cut short loses the list's name before
// the number of modified files.
inline constexpr TCounted ModifiedSummary = {u"1 fichier modifié sur {present}, selon {list}",
                                             u"{count} fichiers modifiés sur {present}, selon {list}"};
// Built like ModifiedSummary but for files that could not be checked: it must not read as if they
// were found to be modified.
inline constexpr TCounted UncheckedSummary = {u"1 fichier non vérifié sur {present}, selon {list}",
                                              u"{count} fichiers non vérifiés sur {present}, selon {list}"};

// The verdict itself, and why there is none.
inline constexpr char16_t CanInstall[] = u"Vous pouvez installer le logiciel";
inline constexpr char16_t Changed[] = u"Attention ce logiciel à été modifié";
// A bare adjective in lower case, for use inside a longer title; it agrees with « fichier » or «
// logiciel », both masculine.
inline constexpr char16_t ChangedSummary[] = u"modifié";
inline constexpr char16_t ChooseFirst[] = u"Choisissez d'abord le fichier téléchargé";
inline constexpr char16_t CannotRead[] = u"Impossible de lire ce fichier";
// What to do next once a file has been chosen and no fingerprint has been given to hold against
// it.
inline constexpr char16_t PasteToCheckTheFile[] = u"Pour vérifier le fichier, collez l'empreinte donnée par l'auteur.";
// One sentence for the first digit, another for the others: « 1er », « 2e ».
inline constexpr char16_t DifferFromTheFirstDigit[] =
    u"Les empreintes diffèrent dès le 1er chiffre : celle du fichier commence par {file}, celle donnée par {given}.";
// {n} counts from 1 and is 2 or more here, as the first digit has « 1er ». For 3fa9 and 3fb9 it is
// 3. {file} and {given} show the difference only if they run at least as far as that digit.
inline constexpr char16_t DifferFromDigit[] =
    u"Les empreintes diffèrent dès le {n}e chiffre : celle du fichier commence par {file}, celle donnée par {given}.";

// Why a file could not be read.
inline constexpr char16_t ReadError[] = u"Erreur de lecture.";
// « Il » is the file named in the sentence before, as in the reasons that follow: none of them
// makes sense alone.
inline constexpr char16_t NoSuchFile[] = u"Il n'existe pas.";
inline constexpr char16_t IsAFolder[] = u"C'est un dossier.";
// For what has a name in the file system but no fixed bytes to read to an end, such as a device or
// a pipe.
inline constexpr char16_t NotARegularFile[] = u"Ce n'est pas un fichier ordinaire.";
inline constexpr char16_t AccessDenied[] = u"Accès refusé.";
// « peut-être » because another program holding the file is what is known; that it is the browser
// is a guess worth making, since waiting then solves it.
inline constexpr char16_t InUse[] =
    u"Un autre programme l'utilise, peut-être le navigateur qui le télécharge encore : attendez la fin du "
    u"téléchargement, puis vérifiez à nouveau.";
// Fits the Changing failure, which TFingerprintJob reports once three reads in a row have each
// ended on a file that no longer had the stamp it was read with.
inline constexpr char16_t ChangingWhileRead[] =
    u"Il change pendant qu'on le lit : attendez que son téléchargement ou sa copie soit fini.";
// Covers a share that is silent and one that does not exist, which the person cannot tell apart
// either. Copying the file first helps in the former case only, hence the two pieces of advice.
inline constexpr char16_t ShareNotAnswering[] =
    u"Le partage réseau qui le contient ne répond pas ou n'existe pas : vérifiez la connexion, ou copiez d'abord "
    u"le fichier sur cet ordinateur.";

// A list that could not be read, a drop refused.
inline constexpr char16_t ListUnreadable[] = u"Impossible de lire la liste d'empreintes {name}.";
// As ListUnreadable, but with a known cause: the folder did not answer, so trying again later may
// be enough.
inline constexpr char16_t ListStalled[] = u"Impossible de lire la liste d'empreintes {name} : son dossier ne répond pas.";
// For when the signature itself was opened. {name} is the signature and {signed} the file it
// belongs to; opening either will do once both are in the same folder.
inline constexpr char16_t SignatureWithoutItsFile[] =
    u"{name} est une signature : le fichier qu'elle signe, {signed}, n'est pas à côté d'elle. Téléchargez-le dans "
    u"le même dossier, puis ouvrez-le, ou sa signature, avec Orvenne.";
// {count} is what the list names, none of it found beside the list. Nothing was read, so there is
// no verdict on the list or the files.
inline constexpr char16_t NoneOfTheFilesHere[] = u"Aucun des {count} fichiers que nomme {list} n'est dans son dossier.";
// CountRefusal gives this for no entry at all, which is also what a uri list holding only blank
// lines and lines in # comes to.
inline constexpr char16_t DroppedNoFile[] = u"Ce qui a été déposé n'est pas un fichier.";
// CountRefusal gives this from two entries on; none of them is taken, so the person never has to
// wonder which one was checked.
inline constexpr char16_t DropOneFile[] = u"Déposez un seul fichier à la fois.";
// ReadDrop gives this for an address that is not a file's, such as a web link dragged from a
// browser: hence the advice to download first.
inline constexpr char16_t DroppedAddress[] =
    u"Orvenne vérifie les fichiers de cet ordinateur : téléchargez d'abord le fichier, puis déposez-le ici.";
// For a file address that names another host. The file does exist somewhere, so the advice is to
// copy it, not to download it.
inline constexpr char16_t DroppedFromAnotherComputer[] =
    u"Orvenne vérifie les fichiers de cet ordinateur : copiez d'abord le fichier ici, puis déposez-le.";

// Lists beside a download that do not say the same.
inline constexpr char16_t UnsignedListDisagreesOverruled[] =
    u"Une autre liste, non signée par une clé qui compte ({others}), donne une autre empreinte pour ce fichier : "
    u"elle ne compte pas, la liste signée {list} décide.";
// The pair of UnsignedListDisagreesOverruled. « pourtant » marks the odd case: the list that does
// not count gives this file's fingerprint, and the signed one still decides.
inline constexpr char16_t UnsignedListAgreesOverruled[] =
    u"Une autre liste, non signée par une clé qui compte ({others}), donne pourtant l'empreinte de ce fichier : "
    u"elle ne compte pas, la liste signée {list} décide.";
// No signature can break the tie here, as the lists on both sides are signed by keys that count.
// The only way out is to look at the author's site.
inline constexpr char16_t SignedListsDisagree[] =
    u"Les listes d'empreintes à côté de {name} ne s'accordent pas, signées pourtant par des clés qui comptent : "
    u"{list} et {others} lui donnent des empreintes qui ne disent pas la même chose. Ne vous fiez à aucune : "
    u"vérifiez l'empreinte donnée sur le site de l'auteur.";
// For lists of equal weight where no signature settles it. It says why none wins, so that the
// person does not pick the one that suits the file.
inline constexpr char16_t ListsDisagree[] =
    u"Les listes d'empreintes à côté de {name} ne s'accordent pas : {list} et {others} lui donnent des empreintes "
    u"qui ne disent pas la même chose, et aucune ne l'emporte par la signature de l'auteur. Ne vous fiez à aucune : "
    u"vérifiez l'empreinte donnée sur le site de l'auteur.";

// Where the fingerprint will be, while the file is read.
inline constexpr char16_t Reading[] = u"Lecture en cours… — Échap pour arrêter";
inline constexpr char16_t ReadingPercent[] = u"Lecture en cours : {percent}\u00a0% — Échap pour arrêter";
// Once a read has gone on for some seconds: how fast, and how long it still needs.
inline constexpr char16_t ReadingPace[] =
    u"Lecture en cours : {percent}\u00a0%, {speed}, encore {left} — Échap pour arrêter";
// A speed and a time, as the sentence above puts them.
inline constexpr char16_t MegabytesPerSecond[] = u"{count}\u00a0Mo/s";
// Speed uses this below 1,000,000 bytes a second. It counts in thousands, rounded to the nearest:
// 850,400 bytes a second reads « 850 ko/s ».
inline constexpr char16_t KilobytesPerSecond[] = u"{count}\u00a0ko/s";
// Used by Duration below 60 seconds, with the number as it is: « 5 s », not « 05 s ».
inline constexpr char16_t Seconds[] = u"{seconds}\u00a0s";
// Used from 60 seconds up to 3,599. The seconds come with two digits: 125 gives « 2 min 05 s ».
inline constexpr char16_t MinutesSeconds[] = u"{minutes}\u00a0min {seconds}\u00a0s";
// Used from 3,600 seconds on. The seconds are dropped, not rounded: 4,079 gives « 1 h 07 min ».
inline constexpr char16_t HoursMinutes[] = u"{hours}\u00a0h {minutes}\u00a0min";
// Said where the progress was, for the eyes and for a screen reader.
inline constexpr char16_t ReadStopped[] = u"Lecture arrêtée";

// A fingerprint compared: why there is none to compare, what the person does
// next, where it came from.
inline constexpr char16_t PasteTheKind[] = u"Collez l'empreinte {kind} donnée par l'auteur pour ce fichier.";
// The short form of PasteTheKind, without a full stop, and with « d'abord » because something
// asked for has to wait for it.
inline constexpr char16_t PasteFirst[] = u"Collez d'abord l'empreinte {kind} donnée par l'auteur";
// A fragment without a capital, for a place inside a longer text. {kind} tells which fingerprint
// matched, as some prove more than others.
inline constexpr char16_t ConformToKind[] = u"conforme à l'empreinte {kind}";
// {count} is the limit that was passed, not the length of the text.
inline constexpr char16_t TextTooLong[] =
    u"Le texte collé est trop long pour une liste d'empreintes : plus de {count} caractères.";
// Several fingerprints and none that names this file: taking one of them anyway could compare the
// file with another's.
inline constexpr char16_t NoLineForTheFile[] =
    u"Le texte collé donne plusieurs empreintes, et aucune pour le fichier {name}.";
// Only fingerprints of one kind can contradict each other: an MD5 and a SHA-256 of the same file
// differ by nature, two different SHA-256 cannot both be right.
inline constexpr char16_t LinesDisagree[] =
    u"Le texte collé donne pour le fichier {name} des empreintes différentes d'une même sorte : une seule peut "
    u"être la bonne.";
// The same contradiction as in LinesDisagree, but found in files beside the download, so the
// sentence points there and not at the pasted text.
inline constexpr char16_t ListsBesideDisagree[] =
    u"Les fichiers d'empreintes à côté de {name} lui donnent des empreintes différentes d'une même sorte : une "
    u"seule peut être la bonne.";
// {characters} shows the ones that do not belong, so that a letter O typed for a zero can be found
// among the digits.
inline constexpr char16_t NotHexDigits[] =
    u"Cette empreinte contient des caractères qui ne sont pas des chiffres hexadécimaux (0 à 9, a à f) : "
    u"{characters}.";
// {tag} is the kind as the text given names it. The fingerprint may well be right; there is
// nothing to compare it with.
inline constexpr char16_t KindNotComputed[] = u"Orvenne ne calcule pas les empreintes {tag}.";
// The line names another file, {other}. Said instead of a mismatch, which would wrongly accuse
// {name} of having been changed.
inline constexpr char16_t AnotherFilesLine[] = u"Cette empreinte est celle du fichier {other}, et non de {name}.";
// As AnotherFilesLine, for the common slip of choosing a new file while the fingerprint of the one
// before is still there.
inline constexpr char16_t PreviousFilesLine[] =
    u"Cette empreinte est celle du fichier choisi avant, {other}, et non de {name}.";
// Several fingerprints with nothing to tell them apart: no guess is made, not even when one of
// them would match.
inline constexpr char16_t SideBySide[] =
    u"Le texte collé donne plusieurs empreintes côte à côte, sans dire laquelle est celle de {name}.";
// {digits} is what the kind calls for and {count} what was given: a SHA-256 that lost its last
// digit in copying shows 64 and 63.
inline constexpr char16_t WrongLengthOfKind[] =
    u"Une empreinte {kind} compte {digits} chiffres hexadécimaux ; celle-ci en compte {count}.";
// {lengths}: "32 (MD5), 40 (SHA-1), 64 (SHA-256) ou 128 (SHA-512, BLAKE2b)".
inline constexpr char16_t WrongLengthOfAny[] =
    u"Une empreinte compte {lengths} chiffres hexadécimaux ; celle-ci en compte {count}.";
// « elle » is the fingerprint spoken of just before, so this comes after a sentence on a wrong
// length, too few digits being the usual sign of a partial copy.
inline constexpr char16_t CopiedWhole[] = u"Vérifiez qu'elle a été copiée en entier.";
// « peut-être » because the signs are indirect: TFingerprintJob goes by an empty file, a partial
// download's name on it or beside it, or a file still being written.
inline constexpr char16_t UnfinishedDownload[] =
    u"Le téléchargement n'est peut-être pas terminé : attendez qu'il finisse, ou téléchargez le fichier à nouveau.";
// Names the clipboard as the source: the person did not paste anything, and a fingerprint left
// from earlier is no sign that the file is bad.
inline constexpr char16_t StaleClipboard[] = u"L'empreinte du presse-papiers ne correspond pas à ce fichier.";
// Says more than StaleClipboard: with a signature beside the file there is a better witness, so
// the clipboard is thought to speak of another file.
inline constexpr char16_t StaleClipboardBesideSignature[] =
    u"L'empreinte du presse-papiers ne correspond pas à ce fichier : elle est sans doute celle d'un autre.";
// Tells the person that a fingerprint they did not paste is in use, and where it came from.
inline constexpr char16_t TakenFromClipboard[] = u"Empreinte prise dans le presse-papiers.";
// What a match against a fingerprint copied from a page proves, and what
// it does not: the page may have been changed with the file.
inline constexpr char16_t CopiedFingerprintProves[] =
    u"Cette empreinte, copiée d'une page, prouve que le fichier est celui que la page décrit, pas que la page "
    u"vient de l'auteur : modifiée avec le fichier, elle donnerait l'empreinte du fichier modifié. Quand l'auteur "
    u"publie une liste d'empreintes signée, vérifier le fichier avec elle en dit plus.";
// Replaces CopiedFingerprintProves for a weak {kind}. It claims less, since a match no longer
// shows that this is the very file the page describes.
inline constexpr char16_t CopiedWeakFingerprintProves[] =
    u"Une empreinte {kind} copiée d'une page prouve seulement que le fichier est complet : un faussaire sait "
    u"fabriquer un autre fichier de même empreinte, et la page a pu être modifiée avec le fichier. Quand l'auteur "
    u"publie une liste d'empreintes signée, vérifier le fichier avec elle en dit plus.";
// Names the list that was used, so that the person can tell which one decided when several lie
// beside the file.
inline constexpr char16_t ReadFromList[] = u"Empreinte lue dans {list}.";
// {signature} takes a whole sentence with its own full stop, such as SignedByOne's. The mismatch
// is said first and then softened: the author's signature on the file makes a wrong version
// likelier than a changed file.
inline constexpr char16_t OtherVersionSigned[] =
    u"Cette empreinte n'est pas celle de {name}, mais ce fichier est signé par son auteur. {signature}\n"
    u"L'empreinte est sans doute celle d'une autre version.";
// One signer as a piece of a sentence, with no full stop: it can go where a sentence has « par »
// before a name.
inline constexpr char16_t SignerWithKey[] = u"{signer} (clé {key})";
// For a signer without a name to show; it too reads on after « par ».
inline constexpr char16_t SomeKey[] = u"une clé";
// The title's summary of a match: what was matched, then what each
// signature adds to it, a fact after a comma.
inline constexpr char16_t ConformToList[] = u"conforme";
// In the feminine, for the list: it goes after a summary of the match and adds that no signature
// backs it.
inline constexpr char16_t UnsignedListSummary[] = u", non signée";
// The same words as the file's in SignedSummary but without the comma, for when it opens the
// summary and follows nothing.
inline constexpr char16_t FileSignedSummary[] = u"fichier signé par {signers}";
// Neither « signée par » someone nor « non signée »: a signature is there, but nobody can be named
// for it.
inline constexpr char16_t UnknownKeyListSummary[] = u", signée par une clé qu'Orvenne ne connaît pas";

// A Windows program's own signature, as Windows judges it.
inline constexpr char16_t SomePublisher[] = u"un éditeur que Windows reconnaît";
// The program's counterpart of the file's sentence in ChangedSinceSigned. It takes no {signature},
// because the signature is inside the program and has no file name.
inline constexpr char16_t ProgramChangedSinceSigned[] =
    u"Attention : le programme {name} a été modifié après avoir été signé par son éditeur : sa signature ne lui "
    u"correspond plus. Ne l'installez pas.";
inline constexpr char16_t ProgramChangedSummary[] = u"programme modifié après sa signature";
// Covers two answers of Windows in one sentence, a revoked certificate and one it refuses. The
// advice is the same for both: do not install.
inline constexpr char16_t ProgramRevoked[] =
    u"Attention : le programme {name} est signé avec un certificat révoqué, ou que Windows refuse ({signer}). Ne "
    u"l'installez pas.";
inline constexpr char16_t ProgramRevokedSummary[] = u"programme signé par un certificat révoqué";
// Follows a fingerprint that did not match, hence « pourtant ». The good signature makes another
// version likely but does not undo the mismatch, so the advice stays against installing.
inline constexpr char16_t ProgramSignedAnyway[] =
    u"Le programme porte pourtant une signature valable de {signer} : l'empreinte est peut-être celle d'une autre "
    u"version. Dans le doute, ne l'installez pas.";
inline constexpr char16_t ProgramSigned[] = u"Programme signé par {signer}.";
// ProgramSigned as a title's fragment, to stand first in it.
inline constexpr char16_t ProgramSignedSummary[] = u"programme signé par {signer}";
// The same fact with a comma before it, to be added to a summary that already says something.
inline constexpr char16_t ProgramSignedFact[] = u", programme signé par {signer}";
// A timestamp would show that the program was signed while the certificate was still valid.
// Without one, the signature may date from after its end, so it no longer proves the publisher.
inline constexpr char16_t ProgramCertificateExpired[] =
    u"Programme signé par {signer}, avec un certificat qui a expiré depuis et sans horodatage : la signature ne "
    u"prouve plus qui l'a publié.";
// « au nom de » and not « par »: anyone can write a name in a certificate of their own making, so
// {signer} is only what it claims.
inline constexpr char16_t ProgramCertificateUnknown[] =
    u"Le programme est signé au nom de {signer}, mais avec un certificat que Windows ne reconnaît pas : cette "
    u"signature ne prouve pas qui l'a publié.";
// A plain statement with no « Attention »: many honest programs carry no signature, and this says
// nothing of a change.
inline constexpr char16_t ProgramUnsigned[] = u"Ce programme n'est pas signé par son éditeur.";
// Differs from ProgramUnsigned: no answer was had, so it is not known whether a good signature is
// there.
inline constexpr char16_t ProgramUnchecked[] = u"La signature du programme n'a pas pu être vérifiée.";

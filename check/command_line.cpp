/*
 * Turns the program's arguments into one answer for the caller: run, perhaps with a file, or a
 * text with its exit status. Nothing is printed and the program isn't ended here. Arguments are
 * taken left to right and the first help, version or misuse returns at once, so "--help a b" gives
 * help while "a b --help" is a misuse.
 */
#include "command_line.h"

#include "cpu.h"
#include "digest.h"
#include "given_path.h"
#include "text.h"

TCommandLine ReadCommandLine(const std::vector<std::string>& arguments, const std::string& program,
                             const std::string& version)
{
    const std::string usage = "Usage : " + program + " [FICHIER]\n";
    TCommandLine line;
    bool options = true;
    for (const std::string& argument : arguments) {
        // Only the first "--" is swallowed; a second one is taken as a file of that name.
        if (options && argument == "--") {
            options = false;
        } else if (options && (argument == "--help" || argument == "-h" || argument == "/?")) {
            // The whole answer is replaced, so a file given earlier is dropped.
            line = {TCommandLine::Help, std::nullopt,
                    usage +
                        "Vérifie qu'un fichier téléchargé est bien celui que son auteur a publié : affiche son "
                        "empreinte\net la compare à celle que l'auteur a donnée (MD5, SHA-1, SHA-256, SHA-512 ou "
                        "BLAKE2b).\n\n"
                        "  FICHIER      le fichier à vérifier, lu dès l'ouverture de la fenêtre\n"
                        "  --help, /?   affiche cette aide\n"
                        "  --version    affiche la version\n",
                    0, {}};
            return line;
        } else if (options && argument == "--version") {
            // For a bug report: the code each engine runs on this processor.
            std::string text = program + " " + version + "\n";
            for (TDigestKind kind : ComputedKinds)
                text += ToUtf8(KindName(kind)) + " : " + PathName(EnginePath(kind)) + "\n";
            return {TCommandLine::Version, std::nullopt, text, 0, {}};
        } else if (options && argument.size() > 1 && argument[0] == '-') {
            // The size test lets a lone "-" and an empty argument through as files; after "--",
            // "-x.iso" is one too. Unknown is filled only here, which tells this misuse from that
            // of two files.
            return {TCommandLine::Misuse, std::nullopt,
                    program + " : option inconnue « " + argument + " »\n" + usage + "Essayez « " + program +
                        " --help » pour en savoir plus.\n",
                    2, argument};
        } else if (!line.File) {
            // As a file manager or a terminal may give it: file:///..., ~/...
            line.File = PathAsGiven(argument);
        } else {
            // One file is checked at a time: the second is not passed over
            // as if it were not there.
            return {TCommandLine::Misuse, std::nullopt,
                    program + " : un seul fichier à la fois, « " + *line.File + " » puis « " + argument + " »\n" +
                        usage,
                    2, {}};
        }
    }
    // With no arguments, this is still Run, with File unset.
    return line;
}

// Paths as people and other programs give them: a file:// address, a path
// pasted with blanks or quotes around it, a path from the home folder.
#pragma once

#include <string>
#include <string_view>

// What a URI names: a file of this computer, a file of another one, or not
// a file at all.
struct TFileAddress {
    enum class TPlace { NotAFile, OtherHost, Here } Place = TPlace::NotAFile;
    std::string Path; // percent-decoded to bytes, when Here: a name need not be UTF-8
};
// file:///path and file://localhost/path are here.
TFileAddress ReadFileAddress(std::string_view uri);

// The path that a text given for a file names, as people give it: with
// blanks or a line break around it, in quotes (Explorer's « Copier en tant
// que chemin d'accès » gives "C:\...\x.iso"), as a file:// address, or
// starting with ~/ for the home folder. Any other text is the path itself.
std::u16string PathAsGiven(std::u16string_view text);
// The same for a path given as bytes, on the command line.
std::string PathAsGiven(std::string_view text);

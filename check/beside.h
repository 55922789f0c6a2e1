// The author's fingerprint found without being pasted: in a checksum file
// that lies beside the download, or in a list handed over in its place.
// Both read only small text files, and run on a reading thread: a folder
// on a network share may take its time to answer.
#pragma once

#include "check.h"

#include <filesystem>

#include <optional>
#include <string>
#include <vector>

// The fingerprint that the checksum files beside `path` give for it, the
// strongest kind first; none when none names it. Only regular files named
// as checksum files are read, at most their first MiB each and at most
// MostCandidates of them; a symbolic link, a binary or larger file, or a
// line for another file counts for nothing. `path`: bytes as the file
// system names it (UTF-8 on Windows).
inline constexpr std::size_t MostCandidates = 32;
std::optional<TFound> FindBeside(const std::string& path);

// A list of fingerprints handed over in place of a download (on the
// command line, through "Open with", or dropped): its text, and the files
// it names that lie beside it. A file named as no list is one when it is a
// small text whose lines name files; else it is a download.
THandedList ReadHandedList(const std::string& path);

// `name` is `list`, its signature, or the file that `list` signs: what a
// list may name besides the files it vouches for.
bool ListOrItsSignature(std::u16string_view name, std::u16string_view list);

// What the lines of the list at `list` come to in its folder: each name a
// path in it, sub-folders included, or, where that is not there, the same
// name beside the list (lists made elsewhere keep their folders). A name
// that leads out of the folder (absolute, "..", a drive, a link that leads
// elsewhere) is refused, whatever lies there. `named`: the kind the
// list's name tells, for lines that tell none.
TRelease ReleaseOf(const std::filesystem::path& list, std::u16string_view text, TDigestKind named,
                   const TSignature& signature);

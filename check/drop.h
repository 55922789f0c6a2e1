// Files handed over by a drop: a text/uri-list, as file managers offer it.
#pragma once

#include "check.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TDrop {
    std::string Path;              // the local file, byte for byte as the file system names it
    bool ChecksumFile = false;     // named as a list of fingerprints: handed over as one
    std::optional<TMessage> Refusal; // why nothing is done
};

// A file named as lists of fingerprints are (MD5SUMS, SHA256SUMS,
// x.iso.sha256, *-CHECKSUM, sha256sum.txt, SHASUMS256.txt.asc, b2sums.txt,
// x.DIGEST, ...): the kind its name tells, Untold where it tells none;
// none for any other name.
std::optional<TDigestKind> ListKindOfName(std::string_view path);

// A checksum file small enough to be a list, not a download: a whole
// archive's (a hundred thousand lines) is some megabytes.
inline constexpr std::uint64_t LargestChecksumFile = 16 << 20;


// Reads a text/uri-list: exactly one local file is taken; several files or
// a remote address are refused with a French reason.
TDrop ReadDrop(std::string_view uriList);

// The same for files named by path, as Windows' Explorer hands them over.
TDrop ReadDroppedPaths(const std::vector<std::string>& paths);


// The signature a Windows program carries inside it (Authenticode), as
// Windows itself checks it: the publisher's certificate, and whether the
// program was changed since it was signed.
#pragma once

#include "signature.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Named as the programs Windows checks are: ".exe", ".msi", ".dll".
bool IsProgramName(std::string_view path);

// What Windows' answer (WinVerifyTrust's status) says, with the signer's
// name from the certificate chain where Windows gave one.
TSignature ProgramSignatureOf(std::uint32_t status, std::u16string signer);

// The program at `path` checked by Windows; none on other systems, and
// none for a file not named as a program. Reads the file: never on the
// window's thread.
std::optional<TSignature> ProgramSignature(const std::string& path);

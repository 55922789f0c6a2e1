#include "program_signature.h"

// Only Windows checks its programs' signatures.
std::optional<TSignature> ProgramSignature(const std::string&)
{
    return std::nullopt;
}

#include "fingerprint.h"

std::string FingerprintText(TFingerprint fingerprint)
{
    static constexpr char Digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * fingerprint.size());
    for (std::uint8_t byte : fingerprint) {
        text += Digits[byte >> 4];
        text += Digits[byte & 15];
    }
    return text;
}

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

void Md5FeedWhole(TMd5Work& work, const std::uint8_t* input, std::uint64_t length)
{
    // The largest whole number of blocks under 4 GiB: every piece but the
    // last is compressed in place, none waits in Pending.
    constexpr std::uint64_t Piece = 0xffffffc0;
    while (length > Piece) {
        Md5Feed(work, input, std::uint32_t(Piece));
        input += Piece;
        length -= Piece;
    }
    Md5Feed(work, input, std::uint32_t(length));
}

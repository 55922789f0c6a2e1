// The fingerprint of a whole file, and its text form.
#pragma once

#include "md5.h"

#include <functional>
#include <string>

// 32 lowercase hexadecimal digits, byte 0 first, high nibble first.
std::string FingerprintText(TFingerprint fingerprint);

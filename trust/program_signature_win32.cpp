#include "program_signature.h"

#include "text.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// After windows.h, which they need.
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

namespace {

// The name on the certificate that signed, as Windows shows it in a
// program's properties.
std::u16string SignerName(HANDLE state)
{
    CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(state);
    CRYPT_PROVIDER_SGNR* signer = provider ? WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
    CRYPT_PROVIDER_CERT* certificate =
        signer && signer->csCertChain > 0 ? WTHelperGetProvCertFromChain(signer, 0) : nullptr;
    if (!certificate || !certificate->pCert)
        return {};
    wchar_t name[256] = {};
    CertGetNameStringW(certificate->pCert, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, name, 256);
    return std::u16string(reinterpret_cast<const char16_t*>(name));
}

// One check, with no window of Windows' own and nothing fetched from the
// network: revocation only as far as this computer already knows it.
struct TTrust {
    std::uint32_t Status;
    std::u16string Signer;
};

TTrust Verify(const std::wstring& path, DWORD revocation)
{
    WINTRUST_FILE_INFO file{};
    file.cbStruct = sizeof file;
    file.pcwszFilePath = path.c_str();
    WINTRUST_DATA data{};
    data.cbStruct = sizeof data;
    data.dwUIChoice = WTD_UI_NONE;
    data.fdwRevocationChecks = revocation;
    data.dwUnionChoice = WTD_CHOICE_FILE;
    data.pFile = &file;
    data.dwStateAction = WTD_STATEACTION_VERIFY;
    data.dwProvFlags = WTD_CACHE_ONLY_URL_RETRIEVAL;
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;
    const LONG status = WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    TTrust answer{std::uint32_t(status), SignerName(data.hWVTStateData)};
    data.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust(static_cast<HWND>(INVALID_HANDLE_VALUE), &action, &data);
    return answer;
}

} // namespace

std::optional<TSignature> ProgramSignature(const std::string& path)
{
    if (!IsProgramName(path))
        return std::nullopt;
    const std::wstring wide = NativePath(path).wstring();
    // CERT_E_REVOCATION_FAILURE: whether it was revoked is not known here
    // without the network; the rest of the check still holds.
    constexpr std::uint32_t RevocationUnknown = 0x800B010E;
    TTrust answer = Verify(wide, WTD_REVOKE_WHOLECHAIN);
    if (answer.Status == RevocationUnknown)
        answer = Verify(wide, WTD_REVOKE_NONE);
    return ProgramSignatureOf(answer.Status, std::move(answer.Signer));
}

// The application manifest that Orvenne.exe carries, read back out of the
// program as Windows reads it: exactly these elements and attributes.
#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>
#include <vector>

namespace {

// The start tags of an XML text, each as its name and its attributes in
// order ("assembly xmlns=... manifestVersion=1.0"); the declaration first.
std::vector<std::string> StartTags(const std::string& xml)
{
    std::vector<std::string> tags;
    for (std::size_t at = xml.find('<'); at != std::string::npos; at = xml.find('<', at + 1)) {
        if (xml[at + 1] == '/')
            continue;
        const std::size_t end = xml.find('>', at);
        std::string tag;
        bool quoted = false;
        for (std::size_t i = at + 1; i < end; ++i) {
            const char c = xml[i];
            if (c == '"') {
                quoted = !quoted;
                continue;
            }
            if (!quoted && (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '/')) {
                if (!tag.empty() && tag.back() != ' ')
                    tag += ' ';
                continue;
            }
            tag += c;
        }
        while (!tag.empty() && (tag.back() == ' ' || tag.back() == '?'))
            tag.pop_back();
        tags.push_back(tag);
    }
    return tags;
}

std::string ProgramManifest()
{
    const HMODULE program =
        LoadLibraryExW(ORVENNE_EXE, nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!program)
        return {};
    std::string manifest;
    if (const HRSRC found = FindResourceW(program, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24)))
        if (const HGLOBAL loaded = LoadResource(program, found))
            manifest.assign(static_cast<const char*>(LockResource(loaded)), SizeofResource(program, found));
    FreeLibrary(program);
    return manifest;
}

TEST(Manifest, TheProgramCarriesExactlyItsManifest)
{
    const std::string manifest = ProgramManifest();
    ASSERT_FALSE(manifest.empty()) << "no manifest in " << ORVENNE_EXE;
    const std::vector<std::string> expected = {
        "?xml version=1.0 encoding=UTF-8 standalone=yes",
        "assembly xmlns=urn:schemas-microsoft-com:asm.v1 manifestVersion=1.0",
        "assemblyIdentity type=win32 name=Orvenne version=" ORVENNE_VERSION ".0 processorArchitecture=*",
        "dependency",
        "dependentAssembly",
        // The common controls of version 6: the desktop's visual style.
        "assemblyIdentity type=win32 name=Microsoft.Windows.Common-Controls version=6.0.0.0 "
        "publicKeyToken=6595b64144ccf1df language=* processorArchitecture=*",
        // Drawn at the screen's own resolution, scaled from 96 dpi.
        "application xmlns=urn:schemas-microsoft-com:asm.v3",
        "windowsSettings",
        "dpiAware xmlns=http://schemas.microsoft.com/SMI/2005/WindowsSettings",
    };
    EXPECT_EQ(StartTags(manifest), expected) << manifest;
}

} // namespace

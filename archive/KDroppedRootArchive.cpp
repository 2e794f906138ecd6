/*
 * Apply checks every entry's path against the root folder and, only if all of them fit, puts the
 * wrapper in place of the handler. GetProperty rewrites kpidPath alone and forwards every other
 * property to the wrapped archive.
 */
#include "KDroppedRootArchive.h"

#include "CPP/7zip/UI/Common/OpenArchive.h"
#include "CPP/Windows/PropVariant.h"

namespace {

enum class KPlace { Root, Below, Outside };

// With root "docs": the folder "docs" is Root, "docs/a.txt" is Below, and "docsx" or a file named
// "docs" is Outside. Any unreadable path or folder flag also counts as Outside.
KPlace PlaceOf(IInArchive& archive, UInt32 index, const std::wstring& root,
               const std::wstring& prefix) {
    NWindows::NCOM::CPropVariant path;
    bool isDir = false;
    if (archive.GetProperty(index, kpidPath, &path) != S_OK || path.vt != VT_BSTR ||
        Archive_IsItem_Dir(&archive, index, isDir) != S_OK)
        return KPlace::Outside;
    const std::wstring name(path.bstrVal);
    if (name == root)
        return isDir ? KPlace::Root : KPlace::Outside;
    // The size check keeps a path that is exactly "docs/" from counting as Below.
    if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0)
        return KPlace::Below;
    return KPlace::Outside;
}

} // namespace

void KDroppedRootArchive::Apply(CArc& arc, const std::wstring& root) {
    if (root.empty() || !arc.Archive)
        return;
    const std::wstring prefix = root + WCHAR_PATH_SEPARATOR;
    UInt32 count = 0;
    if (arc.Archive->GetNumberOfItems(&count) != S_OK)
        return;
    bool anyBelow = false;
    for (UInt32 i = 0; i < count; ++i) {
        const KPlace place = PlaceOf(*arc.Archive, i, root, prefix);
        // A single entry outside the root leaves the archive unchanged.
        if (place == KPlace::Outside)
            return;
        anyBelow = anyBelow || place == KPlace::Below;
    }
    // An archive that holds only the root folder has nothing to strip.
    if (!anyBelow)
        return;
    // The wrapper keeps the previous handler as its inner archive and answers for it from here on.
    arc.Archive = new KDroppedRootArchive(arc.Archive, prefix);
    // The engine would read a path given as a raw property (7z gives them so) from the handler
    // itself; without them it asks GetProperty, here.
    arc.GetRawProps.Release();
}

// The root folder itself gets an empty path, which the engine skips for a folder.
Z7_COM7F_IMF(KDroppedRootArchive::GetProperty(UInt32 index, PROPID propID, PROPVARIANT* value)) {
    if (propID != kpidPath)
        return Inner()->GetProperty(index, propID, value);
    NWindows::NCOM::CPropVariant prop;
    const HRESULT result = Inner()->GetProperty(index, propID, &prop);
    if (result != S_OK || prop.vt != VT_BSTR)
        return result == S_OK ? prop.Detach(value) : result;
    const std::wstring path(prop.bstrVal);
    // Any path without the prefix, which can only be the root itself, becomes empty.
    const std::wstring rest = path.compare(0, m_strPrefix.size(), m_strPrefix) == 0
                                  ? path.substr(m_strPrefix.size())
                                  : std::wstring();
    NWindows::NCOM::CPropVariant stripped(rest.c_str());
    return stripped.Detach(value);
}

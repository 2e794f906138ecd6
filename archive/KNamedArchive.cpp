#include "KNamedArchive.h"

#include "CPP/7zip/UI/Common/LoadCodecs.h"
#include "CPP/7zip/UI/Common/OpenArchive.h"
#include "CPP/Windows/PropVariant.h"

void KNamedArchive::Apply(const CCodecs& codecs, CArc& arc) {
    UInt32 count = 0;
    if (arc.FormatIndex < 0 ||
        !codecs.Formats[static_cast<unsigned>(arc.FormatIndex)].Name.IsEqualTo_Ascii_NoCase(
            "zip") ||
        !arc.Archive || arc.Archive->GetNumberOfItems(&count) != S_OK)
        return;
    std::vector<std::wstring> names;
    names.reserve(count);
    for (UInt32 i = 0; i < count; ++i) {
        NWindows::NCOM::CPropVariant prop;
        if (arc.Archive->GetProperty(i, kpidPath, &prop) == S_OK && prop.vt == VT_BSTR)
            names.emplace_back(prop.bstrVal);
    }
    KNameDecoder decoder = KNameDecoder::For(names, KNameDecoder::ForcedCharset());
    if (decoder.Active())
        arc.Archive = new KNamedArchive(arc.Archive, std::move(decoder));
}

Z7_COM7F_IMF(KNamedArchive::GetProperty(UInt32 index, PROPID propID, PROPVARIANT* value)) {
    if (propID != kpidPath)
        return Inner()->GetProperty(index, propID, value);
    NWindows::NCOM::CPropVariant prop;
    const HRESULT result = Inner()->GetProperty(index, propID, &prop);
    if (result != S_OK || prop.vt != VT_BSTR)
        return result == S_OK ? prop.Detach(value) : result;
    NWindows::NCOM::CPropVariant decoded(m_decoder.Decode(prop.bstrVal).c_str());
    return decoded.Detach(value);
}

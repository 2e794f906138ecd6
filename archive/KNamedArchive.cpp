#include "KNamedArchive.h"

#include "CPP/7zip/UI/Common/LoadCodecs.h"
#include "CPP/7zip/UI/Common/OpenArchive.h"
#include "CPP/Windows/PropVariant.h"

void KNamedArchive::Apply(const CCodecs& codecs, CArc& arc) {
    if (arc.FormatIndex < 0 ||
        !codecs.Formats[static_cast<unsigned>(arc.FormatIndex)].Name.IsEqualTo_Ascii_NoCase(
            "zip") ||
        !arc.Archive)
        return;
    arc.Archive = new KNamedArchive(arc.Archive);
}

// The guess looks at every name that needs decoding, so it is made when the first one is asked
// for: a zip whose names are all UTF-8 or ASCII, nearly every one, never pays for a pass over its
// names.
const KNameDecoder& KNamedArchive::Decoder() {
    std::call_once(m_guessed, [this] {
        UInt32 count = 0;
        if (Inner()->GetNumberOfItems(&count) != S_OK)
            count = 0;
        std::vector<std::wstring> foreign;
        for (UInt32 i = 0; i < count; ++i) {
            NWindows::NCOM::CPropVariant prop;
            if (Inner()->GetProperty(i, kpidPath, &prop) == S_OK && prop.vt == VT_BSTR &&
                KNameDecoder::NeedsDecoding(prop.bstrVal))
                foreign.emplace_back(prop.bstrVal);
        }
        m_decoder = KNameDecoder::For(foreign, KNameDecoder::ForcedCharset());
    });
    return m_decoder;
}

Z7_COM7F_IMF(KNamedArchive::GetProperty(UInt32 index, PROPID propID, PROPVARIANT* value)) {
    if (propID != kpidPath)
        return Inner()->GetProperty(index, propID, value);
    NWindows::NCOM::CPropVariant prop;
    const HRESULT result = Inner()->GetProperty(index, propID, &prop);
    if (result != S_OK || prop.vt != VT_BSTR || !KNameDecoder::NeedsDecoding(prop.bstrVal))
        return result == S_OK ? prop.Detach(value) : result;
    NWindows::NCOM::CPropVariant decoded(Decoder().Decode(prop.bstrVal).c_str());
    return decoded.Detach(value);
}

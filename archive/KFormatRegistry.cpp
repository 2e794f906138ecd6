/*
 * Loads the engine's codec registry and copies each registered format's name, its extensions (as
 * UTF-8) and whether it can write, in the registry's order.
 */
#include "KFormatRegistry.h"

#include "CPP/7zip/UI/Common/LoadCodecs.h"
#include "KStringConvert.h"

std::vector<KFormatInfo> KFormatRegistry::Formats() {
    std::vector<KFormatInfo> formats;
    CCodecs* codecs = new CCodecs;
    // The holder owns the registry through its reference count, so the registry is freed on the
    // early return as well as at the end.
    CMyComPtr<IUnknown> holder(codecs);
    if (codecs->Load() != S_OK)
        return formats;
    for (unsigned i = 0; i < codecs->Formats.Size(); ++i) {
        const CArcInfoEx& arc = codecs->Formats[i];
        KFormatInfo info{KToUtf8(arc.Name.Ptr()), {}, arc.UpdateEnabled};
        for (unsigned k = 0; k < arc.Exts.Size(); ++k)
            info.extensions.push_back(KToUtf8(arc.Exts[k].Ext.Ptr()));
        formats.push_back(std::move(info));
    }
    return formats;
}

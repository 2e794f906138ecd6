// The engine's RAR handlers with a second decoder behind their extraction. Debian's engine lists
// and opens RAR archives but has no RAR decoder; this handler lets the engine do everything but
// the decoding, which libarchive does. The engine's own extraction callback still makes every
// file, so paths, links, overwrite questions and results are exactly those of any other format.
#pragma once

#include <vector>

#include "CPP/Common/MyString.h"
#include "CPP/Common/MyVector.h"
#include "KForwardingArchive.h"

class CCodecs;

class KRarHandler final : public KForwardingArchive {
public:
    // Puts this handler in front of the RAR formats of a loaded registry.
    static void Install(CCodecs& codecs);

    explicit KRarHandler(IInArchive* engine) : KForwardingArchive(engine) {}

    // The engine's other interfaces of the handler (raw properties, settings) are its own.
    STDMETHOD(QueryInterface)(REFGUID iid, void** outObject) throw() override;
    Z7_COM7F_IMP(Open(IInStream* stream, const UInt64* maxCheckStartPosition,
                      IArchiveOpenCallback* openCallback))
    Z7_COM7F_IMP(Close())
    Z7_COM7F_IMP(Extract(const UInt32* indices, UInt32 numItems, Int32 testMode,
                         IArchiveExtractCallback* extractCallback))

private:
    // Extracts through libarchive what it can; returns the indices left to the engine.
    HRESULT ExtractWithLibarchive(CRecordVector<UInt32>& indices, Int32 testMode,
                                  IArchiveExtractCallback* callback);
    HRESULT DecodeEntry(class KLibarchiveReader& reader, UInt32 index, Int32 testMode,
                        IArchiveExtractCallback* callback, UInt64& completed);
    HRESULT ExtractFolders(CRecordVector<UInt32>& indices, Int32 testMode,
                           IArchiveExtractCallback* callback);
    // An entry that no decoder gets to: its result as if one had tried.
    HRESULT ReportResult(UInt32 index, Int32 result, Int32 testMode,
                         IArchiveExtractCallback* callback);
    bool IsFolder(UInt32 index);
    bool IsEncrypted(UInt32 index);
    bool IsStored(UInt32 index);
    UString PathOf(UInt32 index);

    // The first volume and those the engine opened after it, in order.
    std::vector<CMyComPtr<IInStream>> m_volumes;
};

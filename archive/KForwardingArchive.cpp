/*
 * Forwards each IInArchive method unchanged to the inner handler in m_inner and returns its
 * result. QueryInterface is the one method answered here. A subclass overrides only the methods it
 * changes and reaches the inner handler through Inner().
 */
#include "KForwardingArchive.h"

STDMETHODIMP KForwardingArchive::QueryInterface(REFGUID iid, void** outObject) throw() {
    *outObject = nullptr;
    // Only IUnknown and IInArchive are answered here, so a query for any other interface the inner
    // handler has fails at this wrapper.
    if (iid != IID_IUnknown && iid != IID_IInArchive)
        return E_NOINTERFACE;
    // IInArchive derives from IUnknown, so this one pointer answers both queries.
    IInArchive* self = this;
    *outObject = self;
    // The reference handed out is counted before returning, and the caller releases it.
    AddRef();
    return S_OK;
}

Z7_COM7F_IMF(KForwardingArchive::Open(IInStream* stream, const UInt64* maxCheckStartPosition,
                                      IArchiveOpenCallback* openCallback)) {
    return m_inner->Open(stream, maxCheckStartPosition, openCallback);
}

Z7_COM7F_IMF(KForwardingArchive::Close()) {
    return m_inner->Close();
}

Z7_COM7F_IMF(KForwardingArchive::GetNumberOfItems(UInt32* numItems)) {
    return m_inner->GetNumberOfItems(numItems);
}

Z7_COM7F_IMF(KForwardingArchive::GetProperty(UInt32 index, PROPID propID, PROPVARIANT* value)) {
    return m_inner->GetProperty(index, propID, value);
}

Z7_COM7F_IMF(KForwardingArchive::Extract(const UInt32* indices, UInt32 numItems, Int32 testMode,
                                         IArchiveExtractCallback* extractCallback)) {
    return m_inner->Extract(indices, numItems, testMode, extractCallback);
}

Z7_COM7F_IMF(KForwardingArchive::GetArchiveProperty(PROPID propID, PROPVARIANT* value)) {
    return m_inner->GetArchiveProperty(propID, value);
}

Z7_COM7F_IMF(KForwardingArchive::GetNumberOfProperties(UInt32* numProps)) {
    return m_inner->GetNumberOfProperties(numProps);
}

Z7_COM7F_IMF(KForwardingArchive::GetPropertyInfo(UInt32 index, BSTR* name, PROPID* propID,
                                                 VARTYPE* varType)) {
    return m_inner->GetPropertyInfo(index, name, propID, varType);
}

Z7_COM7F_IMF(KForwardingArchive::GetNumberOfArchiveProperties(UInt32* numProps)) {
    return m_inner->GetNumberOfArchiveProperties(numProps);
}

Z7_COM7F_IMF(KForwardingArchive::GetArchivePropertyInfo(UInt32 index, BSTR* name, PROPID* propID,
                                                        VARTYPE* varType)) {
    return m_inner->GetArchivePropertyInfo(index, name, propID, varType);
}

// Stands between a RAR handler of the engine and the engine's open callback while an archive
// opens, and keeps every further volume the handler opens: libarchive reads a multi-volume
// archive from all its volumes in order, and only the engine knows how they are named.
#pragma once

#include <vector>

#include "CPP/7zip/Archive/IArchive.h"
#include "CPP/7zip/IPassword.h"
#include "CPP/Common/MyCom.h"

class KVolumeRecorder final : public IArchiveOpenCallback,
                              public IArchiveOpenVolumeCallback,
                              public ICryptoGetTextPassword,
                              public CMyUnknownImp {
public:
    explicit KVolumeRecorder(IArchiveOpenCallback* engine);

    STDMETHOD(QueryInterface)(REFGUID iid, void** outObject) throw() override;
    Z7_COM_ADDREF_RELEASE
    Z7_IFACE_COM7_IMP(IArchiveOpenCallback)
    Z7_IFACE_COM7_IMP(IArchiveOpenVolumeCallback)
    Z7_IFACE_COM7_IMP(ICryptoGetTextPassword)

public:
    // The volumes after the first, in the order the handler opened them.
    const std::vector<CMyComPtr<IInStream>>& Volumes() const { return m_volumes; }

private:
    CMyComPtr<IArchiveOpenCallback> m_engine;
    CMyComPtr<IArchiveOpenVolumeCallback> m_engineVolumes;
    CMyComPtr<ICryptoGetTextPassword> m_enginePassword;
    std::vector<CMyComPtr<IInStream>> m_volumes;
};

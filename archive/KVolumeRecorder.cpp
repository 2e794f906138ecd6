/*
 * Stands in for the engine's open callback. Progress passes straight through, while volume and
 * password questions go to the engine's matching interfaces. Every stream a volume request hands
 * out is kept, in order. The constructor's queries fix which interfaces QueryInterface will offer
 * later.
 */
#include "KVolumeRecorder.h"

KVolumeRecorder::KVolumeRecorder(IArchiveOpenCallback* engine) : m_engine(engine) {
    if (engine) {
        // Each pointer stays null when the engine's callback lacks that interface.
        engine->QueryInterface(IID_IArchiveOpenVolumeCallback, (void**)&m_engineVolumes);
        engine->QueryInterface(IID_ICryptoGetTextPassword, (void**)&m_enginePassword);
    }
}

// A handler asks for what the engine's callback offers: the volumes and the password only when
// the engine's callback has them.
STDMETHODIMP KVolumeRecorder::QueryInterface(REFGUID iid, void** outObject) throw() {
    *outObject = nullptr;
    if (iid == IID_IUnknown || iid == IID_IArchiveOpenCallback) {
        IArchiveOpenCallback* self = this;
        *outObject = self;
    } else if (iid == IID_IArchiveOpenVolumeCallback && m_engineVolumes) {
        IArchiveOpenVolumeCallback* self = this;
        *outObject = self;
    } else if (iid == IID_ICryptoGetTextPassword && m_enginePassword) {
        ICryptoGetTextPassword* self = this;
        *outObject = self;
    } else {
        return E_NOINTERFACE;
    }
    // Every interface handed out carries a reference, as COM requires.
    AddRef();
    return S_OK;
}

Z7_COM7F_IMF(KVolumeRecorder::SetTotal(const UInt64* files, const UInt64* bytes)) {
    return m_engine ? m_engine->SetTotal(files, bytes) : S_OK;
}

Z7_COM7F_IMF(KVolumeRecorder::SetCompleted(const UInt64* files, const UInt64* bytes)) {
    return m_engine ? m_engine->SetCompleted(files, bytes) : S_OK;
}

Z7_COM7F_IMF(KVolumeRecorder::GetProperty(PROPID propID, PROPVARIANT* value)) {
    return m_engineVolumes->GetProperty(propID, value);
}

Z7_COM7F_IMF(KVolumeRecorder::GetStream(const wchar_t* name, IInStream** inStream)) {
    const HRESULT result = m_engineVolumes->GetStream(name, inStream);
    // Only a success with a stream is kept, and the vector holds its own reference to it.
    if (result == S_OK && *inStream)
        m_volumes.emplace_back(*inStream);
    return result;
}

Z7_COM7F_IMF(KVolumeRecorder::CryptoGetTextPassword(BSTR* password)) {
    return m_enginePassword->CryptoGetTextPassword(password);
}

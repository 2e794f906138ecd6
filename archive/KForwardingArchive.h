// An archive handler in front of another: every IInArchive call goes to the inner handler unless
// a subclass answers it itself. Subclasses change only the calls they are there for.
#pragma once

#include "CPP/7zip/Archive/IArchive.h"
#include "CPP/Common/MyCom.h"

class KForwardingArchive : public IInArchive, public CMyUnknownImp {
    Z7_COM_ADDREF_RELEASE

public:
    // Release deletes through this base: the subclass's members must go with it.
    virtual ~KForwardingArchive() = default;

    // Answers IUnknown and IInArchive; a subclass that shows more of the inner handler widens it.
    STDMETHOD(QueryInterface)(REFGUID iid, void** outObject) throw() override;
    Z7_IFACE_COM7_IMP_NONFINAL(IInArchive)

protected:
    explicit KForwardingArchive(IInArchive* inner) : m_inner(inner) {}

    IInArchive* Inner() const { return m_inner; }

private:
    CMyComPtr<IInArchive> m_inner;
};

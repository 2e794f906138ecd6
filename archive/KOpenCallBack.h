// The opening of an archive, the same whatever the command does with it afterwards: forwards the
// engine's IOpenCallbackUI to IQorArchive::KisOpenCallBack. The base of the four adapters, as the
// engine's console derives its extraction and update callbacks from one open callback; it holds
// the adapter's target, of the adapter's own interface.
//
// Derived by: KExtractCallBack, KUpdateCallBack, KListCallBack, KCheckCallBack.
#pragma once

#include <concepts>

#include "CPP/7zip/UI/Common/ArchiveOpenCallback.h"
#include "IQorArchive.h"

// Who answers the password question of the opening when the command line carries "-p".
enum class KOpenPassword {
    // The command's password, without asking the target.
    kFromCommand,
    // Always the target: a listing keeps the command's password but never answers with it, a
    // test has none.
    kFromTarget,
};

template <std::derived_from<IQorArchive::KisOpenCallBack> Target>
class KOpenCallBack : public IOpenCallbackUI {
    Z7_IFACE_IMP(IOpenCallbackUI)

public:
    // Set by the runner from "-p".
    bool m_bPasswordIsDefined = false;
    UString m_strPassword;

protected:
    KOpenCallBack(Target* target, KOpenPassword password)
        : m_pTarget(target), m_ePassword(password) {}
    ~KOpenCallBack() = default;

    // May be null: every question then gets its default and every notice is dropped.
    Target* m_pTarget;

private:
    KOpenPassword m_ePassword;
};

extern template class KOpenCallBack<IQorArchive::KisExtractCallBack>;
extern template class KOpenCallBack<IQorArchive::KisUpdateCallBack>;
extern template class KOpenCallBack<IQorArchive::KisListCallBack>;

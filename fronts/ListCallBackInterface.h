// The listing callback of EListArchive: turns the runner's records into calls of the front.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>

#include "IQorArchive.h"
#include "KSilentOpen.h"

class EListArchive;

class ListCallBackInterface final : public KSilentOpen<IQorArchive::KisListCallBack> {
public:
    explicit ListCallBackInterface(std::shared_ptr<EListArchive> front);
    ~ListCallBackInterface() = default;

    // The front's answer; none stops the opening.
    int32_t Open_CryptoGetTextPassword(KEngineString* password) override;
    int32_t CheckFile(const wchar_t* path, uint32_t code, const wchar_t* message) override;
    int32_t ListItem(const KListItem* item) override;
    int32_t ArchiveProblem(const wchar_t* path, KArchiveProblem problem) override;

    // "%Y-%m-%d %H:%M:%S" in local time of an engine time stamp (100 ns units since 1601 UTC);
    // empty for 0 (no date) and when the local-time conversion cannot represent it.
    static QString TimeText(uint64_t ticks);

private:
    std::shared_ptr<EListArchive> m_front;
    // Entries of one archive often share their time.
    uint64_t m_lastTicks = 0;
    QString m_lastTimeText;
};

#include "KArchiveCallBackBase.h"

void KArchiveCallBackBase::Pause(bool pause) {
    m_bPause = pause;
    OnPause(pause);
}

void KArchiveCallBackBase::Stop() {
    m_bStop = true;
    OnStop();
}

void KArchiveCallBackBase::WaitAll() {
    m_threads.join_all();
}

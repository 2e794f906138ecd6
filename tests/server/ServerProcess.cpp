#include "ServerProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <thread>

namespace {

// Runs the server with stdout on a pipe and stderr on the pipe too (empty errorLog) or appended
// to errorLog; the pipe's read end, or -1.
int Spawn(const std::vector<std::string>& arguments, const std::string& mask,
          const std::string& errorLog, pid_t& pid) {
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return -1;
    pid = fork();
    if (pid < 0) {
        close(pipeFds[0]);
        close(pipeFds[1]);
        return -1;
    }
    if (pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        const int errorFd = errorLog.empty()
                                ? pipeFds[1]
                                : open(errorLog.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        dup2(errorFd, STDERR_FILENO);
        if (mask.empty())
            unsetenv("QORVEX_REPORT_MASK");
        else
            setenv("QORVEX_REPORT_MASK", mask.c_str(), 1);
        // Keep the machine's own settings out of the test.
        setenv("XDG_CONFIG_HOME", "/nonexistent-qorvex-test-config", 1);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(QORVEX_SERVER_PATH));
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv(QORVEX_SERVER_PATH, argv.data());
        _exit(127);
    }
    close(pipeFds[1]);
    return pipeFds[0];
}

std::string ReadAll(int fd, bool firstLineOnly) {
    std::string text;
    char c;
    while (read(fd, &c, 1) == 1) {
        if (firstLineOnly && c == '\n')
            break;
        text += c;
    }
    return text;
}

} // namespace

ServerProcess::ServerProcess(std::string dataDir) : m_strDataDir(std::move(dataDir)) {
    if (m_strDataDir.empty())
        m_strDataDir = m_ownDir.emplace().Path().string();
}

ServerProcess::~ServerProcess() {
    if (m_nPid > 0)
        Kill();
}

bool ServerProcess::Start(const std::string& mask, const std::vector<std::string>& arguments) {
    std::vector<std::string> all = arguments;
    all.insert(all.end(), {"--listen", "127.0.0.1:0", "--data", m_strDataDir});
    const int fd = Spawn(all, mask, m_strDataDir + "/server.log", m_nPid);
    if (fd < 0)
        return false;
    const std::string line = ReadAll(fd, true);
    close(fd);
    const std::string prefix = "listening on 127.0.0.1:";
    if (line.rfind(prefix, 0) != 0) {
        Wait();
        return false;
    }
    m_nPort = std::atoi(line.c_str() + prefix.size());
    return m_nPort > 0;
}

int ServerProcess::Wait() {
    int status = 0;
    if (m_nPid > 0 && waitpid(m_nPid, &status, 0) == m_nPid)
        m_nExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    m_nPid = -1;
    return m_nExitStatus;
}

int ServerProcess::Stop() {
    if (m_nPid > 0)
        kill(m_nPid, SIGTERM);
    return Wait();
}

int ServerProcess::StopWithin(std::chrono::seconds bound) {
    if (m_nPid <= 0)
        return m_nExitStatus;
    kill(m_nPid, SIGTERM);
    const auto until = std::chrono::steady_clock::now() + bound;
    while (std::chrono::steady_clock::now() < until) {
        int status = 0;
        if (waitpid(m_nPid, &status, WNOHANG) == m_nPid) {
            m_nPid = -1;
            m_nExitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            return m_nExitStatus;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    Kill();
    m_nExitStatus = -1;
    return -1;
}

void ServerProcess::Kill() {
    if (m_nPid > 0)
        kill(m_nPid, SIGKILL);
    Wait();
}

int ServerProcess::RunToEnd(const std::vector<std::string>& arguments, std::string& output,
                            const std::string& mask) {
    pid_t pid = -1;
    const int fd = Spawn(arguments, mask, {}, pid);
    if (fd < 0)
        return -1;
    output = ReadAll(fd, false);
    close(fd);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

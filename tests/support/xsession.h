#pragma once
// An X display of our own for what runs on a real display server: Xvfb on a
// free display number (it picks it and tells it through a pipe) and openbox
// on it, DISPLAY set to it. Both end with this.
#include <QString>
#include <csignal>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vl::test {

class XSession {
public:
    bool start()
    {
        int fds[2];
        if (pipe(fds) != 0)
            return fail(QStringLiteral("no pipe"));
        const pid_t parent = getpid();
        m_server = fork();
        if (m_server == 0) {
            endWithParent(parent);
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                   "-noreset", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        if (m_server < 0) {
            close(fds[0]);
            return fail(QStringLiteral("no fork"));
        }
        // The display number, then a new line, once the server listens.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c = 0;
        while (poll(&p, 1, 30000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (number.empty() || c != '\n')
            return fail(QStringLiteral("Xvfb did not start"));
        m_display = QStringLiteral(":") + QString::fromStdString(number);
        setenv("DISPLAY", m_display.toLocal8Bit().constData(), 1);
        m_manager = fork();
        if (m_manager == 0) {
            endWithParent(parent);
            execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
            _exit(127);
        }
        return true;
    }
    ~XSession()
    {
        for (pid_t pid : {m_manager, m_server})
            if (pid > 0) {
                kill(pid, SIGTERM);
                waitpid(pid, nullptr, 0);
            }
    }
    // Whether openbox still runs (it ends at once when it cannot start).
    bool managerRuns() const { return m_manager > 0 && waitpid(m_manager, nullptr, WNOHANG) == 0; }
    QString display() const { return m_display; }
    QString failure() const { return m_failure; }

private:
    // In a child: it ends when this program ends, also when it dies without
    // its destructors (a crash or an abort), so that no server outlives it.
    static void endWithParent(pid_t parent)
    {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(1);
    }
    bool fail(const QString& why)
    {
        m_failure = why;
        return false;
    }
    pid_t m_server = -1;
    pid_t m_manager = -1;
    QString m_display;
    QString m_failure;
};

} // namespace vl::test

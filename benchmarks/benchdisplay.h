#pragma once
// Timing window paths where the user waits for them: on a real display
// server (Xvfb under openbox, the xcb platform), with keys pressed through
// the X server (XTest), each action timed to the last rectangle the server
// painted on the screen for it (the Damage extension on the root window,
// every rectangle reported), with the program's processor time up to the
// same rectangle beside it.
//
// To profile only the actions timed, name a perf control FIFO in
// VORLANE_PERF_CTL and start the benchmark under
// `perf record -D -1 --control fifo:FIFO`: perf records from each action's
// start until its screen has gone quiet.
#include "xsession.h"

#include <QApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QHash>
#include <QString>
#include <QTimer>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace vl::bench {

inline qint64 monotonicNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

inline qint64 cpuNs(clockid_t clock)
{
    timespec t{};
    clock_gettime(clock, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

inline qint64 processCpuNs()
{
    return cpuNs(CLOCK_PROCESS_CPUTIME_ID);
}

// A display of our own for the whole run, the program on the xcb platform
// on it; to be started before the application object is made. False (and
// why, on standard error) when Xvfb or openbox does not start.
inline bool startDisplay(test::XSession& session)
{
    if (!session.start()) {
        std::fprintf(stderr, "no display: %s\n", qPrintable(session.failure()));
        return false;
    }
    QElapsedTimer waited;
    waited.start();
    while (!session.managerRuns() && waited.elapsed() < 5000)
        usleep(10000);
    if (!session.managerRuns()) {
        std::fprintf(stderr, "no display: openbox did not start\n");
        return false;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    return true;
}

// Runs the event loop for ms milliseconds without spinning.
inline void idle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// What the server paints on the screen, learnt over a connection of our own
// by a thread that stamps each rectangle as it comes; and the keys pressed
// through the same connection.
class Screen {
public:
    bool start()
    {
        m_conn = xcb_connect(nullptr, nullptr);
        if (!m_conn || xcb_connection_has_error(m_conn))
            return false;
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(m_conn, &xcb_damage_id);
        const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(m_conn, &xcb_test_id);
        if (!damage || !damage->present || !xtest || !xtest->present)
            return false;
        m_damageEvent = damage->first_event + XCB_DAMAGE_NOTIFY;
        free(xcb_damage_query_version_reply(m_conn, xcb_damage_query_version(m_conn, 1, 1), nullptr));
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_conn)).data->root;
        m_damage = xcb_generate_id(m_conn);
        xcb_damage_create(m_conn, m_damage, m_root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        readKeyboard();
        xcb_flush(m_conn);
        m_wake = eventfd(0, 0);
        m_thread = std::thread([this] { listen(); });
        if (clockid_t clock{}; pthread_getcpuclockid(m_thread.native_handle(), &clock) == 0)
            m_listenerClock = clock;
        if (const QByteArray fifo = qgetenv("VORLANE_PERF_CTL"); !fifo.isEmpty())
            m_perf = std::fopen(fifo.constData(), "w");
        return true;
    }
    ~Screen()
    {
        if (m_thread.joinable()) {
            const uint64_t one = 1;
            if (write(m_wake, &one, sizeof one) == sizeof one)
                m_thread.join();
            else
                m_thread.detach();
        }
        if (m_wake >= 0)
            close(m_wake);
        if (m_perf)
            std::fclose(m_perf);
        if (m_conn)
            xcb_disconnect(m_conn);
    }

    // A new action begins now: what was painted before is forgotten.
    void mark()
    {
        perf("enable\n");
        begin();
    }
    // Runs the event loop until something was painted since the mark and
    // then nothing for quietMs; false when nothing was painted in timeoutMs.
    bool waitQuiet(int quietMs = 60, int timeoutMs = 4000)
    {
        const bool painted = untilQuiet(quietMs, timeoutMs, true);
        perf("disable\n");
        return painted;
    }
    // Nothing is painted for quietMs (or two seconds have gone).
    void settle(int quietMs = 100)
    {
        begin();
        untilQuiet(quietMs, 2000, false);
    }
    // From the mark to the last rectangle painted, and the processor time
    // the program took up to it; the rectangles painted since the mark.
    double wallMs() const { return double(m_lastNs.load() - m_markNs) / 1e6; }
    // (Less the time of the thread that learns of the rectangles: the
    // measurement's own.)
    double cpuMs() const { return double(m_lastCpu.load() - m_markCpu) / 1e6; }
    int rects() const { return m_rects.load(); }

    // The keys that give these characters exist on the keyboard: where no
    // key gives one, a spare key is given it (before any timing: the
    // program learns of the new map as the server tells it).
    void prepare(const QString& text)
    {
        bool changed = false;
        for (const QChar c : text) {
            const xcb_keysym_t sym = symOf(c);
            if (m_keys.contains(sym))
                continue;
            if (m_spare.empty())
                qFatal("no spare key for a character");
            const xcb_keycode_t code = m_spare.back();
            m_spare.pop_back();
            std::vector<xcb_keysym_t> syms(m_perKey, XCB_NO_SYMBOL);
            syms[0] = sym;
            if (m_perKey > 1)
                syms[1] = sym;
            xcb_change_keyboard_mapping(m_conn, 1, code, m_perKey, syms.data());
            m_keys.insert(sym, {code, false});
            changed = true;
        }
        if (changed) {
            free(xcb_get_input_focus_reply(m_conn, xcb_get_input_focus(m_conn), nullptr));
            idle(300);
        }
    }
    // Presses and lets go of the key of a key sym (with Shift when the key
    // gives it shifted).
    void key(xcb_keysym_t sym)
    {
        const auto found = m_keys.constFind(sym);
        if (found == m_keys.constEnd())
            qFatal("no key gives a key sym asked for");
        const xcb_keycode_t shift = m_keys.value(ShiftL).code;
        if (found->shifted)
            fake(XCB_KEY_PRESS, shift);
        fake(XCB_KEY_PRESS, found->code);
        fake(XCB_KEY_RELEASE, found->code);
        if (found->shifted)
            fake(XCB_KEY_RELEASE, shift);
        xcb_flush(m_conn);
    }
    void type(QChar c) { key(symOf(c)); }

    static constexpr xcb_keysym_t Return = 0xff0d;
    static constexpr xcb_keysym_t BackSpace = 0xff08;
    static constexpr xcb_keysym_t Down = 0xff54;
    static constexpr xcb_keysym_t Escape = 0xff1b;
    static constexpr xcb_keysym_t ShiftL = 0xffe1;

private:
    struct Key {
        xcb_keycode_t code = 0;
        bool shifted = false;
    };
    static xcb_keysym_t symOf(QChar c)
    {
        return c.unicode() < 0x100 ? xcb_keysym_t(c.unicode()) : xcb_keysym_t(0x01000000 | c.unicode());
    }
    // Runs the event loop until nothing was painted for quietMs (after a
    // first rectangle when painted is asked for); false at the timeout.
    bool untilQuiet(int quietMs, int timeoutMs, bool painted)
    {
        QElapsedTimer waited;
        waited.start();
        QEventLoop loop;
        QTimer tick;
        bool quiet = false;
        QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
            const qint64 last = m_rects > 0 ? m_lastNs.load() : m_markNs;
            if ((m_rects > 0 || !painted) && monotonicNs() - last > qint64(quietMs) * 1000000) {
                quiet = true;
                loop.quit();
            } else if (waited.elapsed() > timeoutMs) {
                loop.quit();
            }
        });
        tick.start(2);
        loop.exec();
        return quiet;
    }
    qint64 listenerCpuNs() const { return m_listenerClock ? cpuNs(*m_listenerClock) : 0; }
    void begin()
    {
        m_rects = 0;
        m_markCpu = processCpuNs() - listenerCpuNs();
        m_markNs = monotonicNs();
    }
    void perf(const char* command)
    {
        if (m_perf) {
            std::fputs(command, m_perf);
            std::fflush(m_perf);
        }
    }
    void fake(uint8_t type, xcb_keycode_t code)
    {
        xcb_test_fake_input(m_conn, type, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    }
    void readKeyboard()
    {
        const xcb_setup_t* setup = xcb_get_setup(m_conn);
        const int count = setup->max_keycode - setup->min_keycode + 1;
        xcb_get_keyboard_mapping_reply_t* map = xcb_get_keyboard_mapping_reply(
            m_conn, xcb_get_keyboard_mapping(m_conn, setup->min_keycode, uint8_t(count)), nullptr);
        if (!map)
            return;
        m_perKey = map->keysyms_per_keycode;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
        for (int k = 0; k < count; ++k) {
            const xcb_keycode_t code = xcb_keycode_t(setup->min_keycode + k);
            bool any = false;
            for (int col = 0; col < m_perKey; ++col) {
                const xcb_keysym_t s = syms[k * m_perKey + col];
                any = any || s != XCB_NO_SYMBOL;
                if (col < 2 && s != XCB_NO_SYMBOL && !m_keys.contains(s))
                    m_keys.insert(s, {code, col == 1});
            }
            if (!any)
                m_spare.push_back(code);
        }
        free(map);
    }
    void listen()
    {
        const int fd = xcb_get_file_descriptor(m_conn);
        for (;;) {
            while (xcb_generic_event_t* e = xcb_poll_for_event(m_conn)) {
                if ((e->response_type & 0x7f) == m_damageEvent) {
                    m_lastCpu = processCpuNs() - cpuNs(CLOCK_THREAD_CPUTIME_ID);
                    m_lastNs = monotonicNs();
                    ++m_rects;
                }
                free(e);
            }
            if (xcb_connection_has_error(m_conn))
                return;
            pollfd p[2] = {{fd, POLLIN, 0}, {m_wake, POLLIN, 0}};
            if (poll(p, 2, -1) < 0 || (p[1].revents & POLLIN))
                return;
        }
    }

    xcb_connection_t* m_conn = nullptr;
    xcb_window_t m_root = 0;
    xcb_damage_damage_t m_damage = 0;
    uint8_t m_damageEvent = 0;
    int m_wake = -1;
    FILE* m_perf = nullptr;
    std::thread m_thread;
    std::optional<clockid_t> m_listenerClock;
    std::atomic<qint64> m_lastNs{0};
    std::atomic<qint64> m_lastCpu{0};
    std::atomic<int> m_rects{0};
    qint64 m_markNs = 0;
    qint64 m_markCpu = 0;
    int m_perKey = 1;
    QHash<xcb_keysym_t, Key> m_keys;
    std::vector<xcb_keycode_t> m_spare;
};

} // namespace vl::bench

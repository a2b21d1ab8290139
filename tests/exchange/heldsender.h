#pragma once
// A mail sender for the tests of the off-thread send: its send waits until
// the test releases it (from any thread), then answers "sent".
#include "exchange/mailsender.h"

#include <atomic>
#include <condition_variable>
#include <mutex>

namespace vl::test {

class HeldSender : public mail::MailSender {
public:
    mail::SendResult send(const mail::MailAccount&, const mail::MailMessage&) override
    {
        started = true;
        std::unique_lock<std::mutex> lock(m_mutex);
        m_released.wait(lock, [this] { return m_open; });
        ended = true;
        return {true, mail::SendFailure::None};
    }
    void release()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_open = true;
        }
        m_released.notify_all();
    }
    std::atomic<bool> started{false};
    std::atomic<bool> ended{false};

private:
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_open = false;
};

} // namespace vl::test

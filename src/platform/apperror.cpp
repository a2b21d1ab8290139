/*
 * Builds and raises AppError and turns whatever exception is being handled into an ErrorInfo
 * number and text.
 */
#include "platform/apperror.h"

namespace vl {

// Number 0 becomes Unexpected, so an AppError never reads as "no error"; the UTF-8 copy lives with
// the object so what() can hand out its pointer.
AppError::AppError(int number, QString description)
    : m_info{number == 0 ? err::Unexpected : number, std::move(description)},
      m_what(m_info.description.toUtf8())
{
}

void raise(int number, const QString& description)
{
    throw AppError(number, description);
}

ErrorInfo currentError()
{
    try {
        // Only valid inside a catch block: it rethrows the exception being handled so the handlers
        // below can sort it.
        throw;
    } catch (const AppError& e) {
        return e.info();
    } catch (const std::bad_alloc&) {
        return {7, QStringLiteral("Out of memory")};
    } catch (const std::exception& e) {
        return {err::Unexpected, QString::fromLocal8Bit(e.what())};
    } catch (...) {
        return {err::Unexpected, QStringLiteral("Unexpected error")};
    }
}

} // namespace vl
